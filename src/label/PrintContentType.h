#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <array>

// Object kinds (m_nKind). A file may hold any value; these are the ones the editor knows.
enum ObjectKind : qint32 {
    KIND_TEXT = 1, // printer-font text
    KIND_BAR = 2, // filled rectangle
    KIND_BARCODE = 3, // linear barcode, or QR code with code type 50
    KIND_BOX = 4, // rectangle outline
    KIND_PICTURE = 5, // monochrome BMP held in the record
    KIND_ERASER = 6, // white rectangle
    KIND_REVERSE = 7, // inverted rectangle
    KIND_TEXTPIC = 8, // text in a desktop font, sent as a picture
    KIND_FIXEDQR = 9, // QR code of a plain text, rendered as a picture
};

constexpr qint32 kCodeTypeQr = 50; // m_nCodeType of a QR code

// "Text", "Bar", ... for a kind; "Kind N" for a value no editor makes.
QString KindName(qint32 kind);

// How messages name the object at index in the label: "object 4 (picture)", as info lists it.
QString ObjectName(qsizetype index, qint32 kind);

// Why a picture name cannot be the name a printer keeps the picture under, or an empty string
// when it can. The name goes into the printer program between double quotes, at the end of a
// command line, in a language where a backslash starts an escape: a double quote, a backslash,
// a line break or any other control character would end it early and let the rest pass as
// commands.
QString PictureNameProblem(const QString& name);

// How messages name a line-end or other control character: "a carriage return", "a line feed",
// "the control character U+001B".
QString ControlCharacterName(char32_t c);

// A rectangle in dots as the label stores it: left and top inside, right and bottom outside.
struct LabelRect
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    qint32 Width() const { return right - left; }
    qint32 Height() const { return bottom - top; }
    bool Contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }

    bool operator==(const LabelRect&) const = default;
};

// One label object. The int32 slots are stored in label files in declaration order;
// strings and the data block are owned by value, so a copy of a record is a deep copy.
struct CPrintContentType
{
    qint32 m_nSize = kRecordSize; // 148 from the editor, 0 for pictures, 92 in old files; ignored when read
    qint32 m_nKind = KIND_TEXT;
    qint32 m_nX = 0; // anchor point
    qint32 m_nY = 0;
    qint32 m_nWidth = 0;
    qint32 m_nHeight = 0;
    qint32 m_nFont = 0;
    qint32 m_nXZoom = 0;
    qint32 m_nYZoom = 0;
    qint32 m_nRotate = 0; // quarter turns clockwise
    qint32 m_nCodeType = 0;
    qint32 m_bReadable = 0;
    qint32 m_nReserved13 = -1;
    // slot 14 is the data block's length and slot 15 its address: both come from m_pData
    qint32 m_bSelected = 0;
    qint32 m_nReserved17 = 0;
    LabelRect m_rcBound; // recomputed whenever the label is drawn

    QString m_strText;
    QString m_strFont;

    // Template fields, stored in .KLT files only.
    qint32 m_bEditable = 0;
    QString m_strEditName;
    QString m_strEditDesc;
    std::array<char, 5> m_abReserved27 {}; // the stored first five bytes of reserved slots 27 to 31
    std::array<QString, 5> m_astrReserved32; // reserved slots 32 to 36

    QString m_strPicName; // picture name given by the compiler; never stored

    QByteArray m_pData; // picture: a 1-bit BMP file; text picture, fixed QR: the rendered picture

    static constexpr qint32 kRecordSize = 148;

    qint32 DataLen() const { return qint32(m_pData.size()); }
    bool IsQrCode() const { return m_nKind == KIND_BARCODE && m_nCodeType == kCodeTypeQr; }
    // A picture, text picture or fixed QR code that holds its picture, ready to be sent.
    bool HasPictureToSend() const
    {
        return (m_nKind == KIND_PICTURE || m_nKind == KIND_TEXTPIC || m_nKind == KIND_FIXEDQR)
            && DataLen() > 0;
    }
    // The name the printer keeps the picture under: a picture's own, or the one the compile gave.
    const QString& PictureName() const { return m_nKind == KIND_PICTURE ? m_strText : m_strPicName; }

    bool operator==(const CPrintContentType&) const = default;
};
