#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The label printer built into the virtual scale. The PC reaches it through pass-through frames;
// the scale hands their payload on unchanged, and the printer
//  - appends every byte it gets to printer.bin in the store directory (its command log), and
//  - keeps each picture that a download command carries as picture-NAME.bin.
//
// Pictures are recognised on the printer's own byte stream, independent of how the PC cut it
// into frames: a command line beginning with
//     DOWNLOAD "NAME",SIZE\r\n      or      DOWNLOAD "NAME",SIZE,
// is followed by SIZE bytes of picture data. Anything else (FORMAT, MOVE, label programs) is
// only logged to printer.bin.
class CScalePrinter
{
public:
    using Logger = std::function<void(const QString&)>;

    CScalePrinter(const QString& storeDir, Logger log);

    // Bytes relayed by the scale, in the order they arrived.
    void Receive(QByteArrayView bytes);

    // Tells of every picture kept from now on, with its name and bytes.
    void SetPictureObserver(std::function<void(const QByteArray& name, const QByteArray& picture)> observer)
    {
        m_pictureObserver = std::move(observer);
    }

    // Forgets a half-received command line or picture (the line fell silent in between).
    void Reset();

    // The file name under which a picture called `name` is kept: "picture-" + name + ".bin",
    // with every byte outside [A-Za-z0-9._-] replaced by "_" so that no name leaves the store.
    static QString PictureFileName(QByteArrayView name);

private:
    void EndOfLine(bool atComma);
    void SavePicture();

    QString m_dir;
    Logger m_log;
    std::function<void(const QByteArray& name, const QByteArray& picture)> m_pictureObserver;

    QByteArray m_line;
    bool m_lineTooLong = false;

    bool m_inPicture = false;
    QByteArray m_pictureName;
    qsizetype m_pictureSize = 0;
    QByteArray m_picture;
};
