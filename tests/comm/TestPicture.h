#pragma once

#include "label/QuilletDoc.h"

#include <QByteArray>

// A 9 x 2 one-bit BMP: 62 header bytes and two rows of 4 bytes.
inline QByteArray SmallBmp()
{
    auto le32 = [](quint32 v) {
        const char bytes[] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
        return QByteArray(bytes, 4);
    };
    return QByteArray("BM", 2) + le32(70) + le32(0) + le32(62) + le32(40) + le32(9) + le32(2)
        + QByteArray("\x01\x00\x01\x00", 4) + le32(0) + le32(8) + QByteArray(16, '\0')
        + QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8)
        + QByteArray("\x00\x7F\xFF\xFF\xFF\x7F\xFF\xFF", 8);
}

// A label for a printer model with the text "TEXT" in font 3 and the picture LOGO holding bmp.
inline CQuilletDoc PictureLabel(int model, const QByteArray& bmp = SmallBmp())
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = model;
    CPrintContentType text;
    text.m_strText = QStringLiteral("TEXT");
    text.m_nFont = 3;
    doc.AddObject(text);
    CPrintContentType picture;
    picture.m_nKind = KIND_PICTURE;
    picture.m_strText = QStringLiteral("LOGO");
    picture.m_pData = bmp;
    doc.AddObject(picture);
    return doc;
}
