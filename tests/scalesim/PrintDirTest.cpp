// scalesim --print-dir: the labels the virtual scale keeps, drawn by the virtual printer with the
// pictures its printer was sent, and drawn again when a picture comes after the label.

#include "PrintDir.h"
#include "VirtualScale.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray DirectLabel(int slot, const QByteArray& program)
{
    return QByteArray("\x02SD") + char(0x30 + slot)
        + QByteArray::number(program.size()).rightJustified(4, '0') + "\r\n" + program;
}

QByteArray PassThrough(const QByteArray& payload)
{
    return QByteArray("\x02\x02\x02\x11\x13") + QByteArray::number(payload.size()).rightJustified(5, '0')
        + "\r\n" + payload;
}

// A one-bit BMP of 8 x 2 dots, all black.
QByteArray BlackBmp()
{
    QByteArray bmp("BM", 2);
    const auto u32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char(v >> (8 * i)));
    };
    const auto u16 = [&bmp](quint16 v) { bmp.append(char(v)).append(char(v >> 8)); };
    u32(62 + 8);
    u32(0);
    u32(62);
    u32(40);
    u32(8);
    u32(2);
    u16(1);
    u16(1);
    u32(0);
    u32(8);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    u32(0x000000);
    u32(0xFFFFFF);
    bmp.append(QByteArray(8, '\0'));
    return bmp;
}

QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(PrintDir, EachLabelKeptIsPrintedWithThePicturesItsPrinterHolds)
{
    QTemporaryDir store;
    QTemporaryDir prints;
    QStringList log;
    CVirtualScale scale(store.path(), {}, [&log](const QString& line) { log << line; });
    CPrintDir printDir(prints.path(), -1, [&log](const QString& line) { log << line; });
    scale.SetObserver({ [&](int slot, const QByteArray& program) { printDir.LabelStored(slot, program); },
        [&](const QByteArray& name, const QByteArray& picture) { printDir.PictureStored(name, picture); } });

    // The unit price (00 1B) is filled in by the scale; the picture comes after the label.
    const QByteArray program(
        "SIZE 50 mm,30 mm\r\nCLS\r\nBAR 0,100,400,4\r\nTEXT 10,10,\"3\",0,1,1,\"\x00\x1B\"\r\n"
        "PUTBMP 300,20,\"LOGO\"\r\nPRINT 1\r\n\x00\xFF",
        96);
    scale.Feed(DirectLabel(2, program));
    const QString png = QDir(prints.path()).filePath("label-02.png");
    const QString txt = QDir(prints.path()).filePath("label-02.txt");
    ASSERT_TRUE(QFile::exists(png)) << log.join(u'\n').toStdString();
    EXPECT_TRUE(Read(txt).contains(u"picture LOGO not sent to the printer"));
    QImage image(png);
    ASSERT_EQ(image.size(), QSize(400, 240));
    EXPECT_EQ(image.pixelColor(200, 101), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(303, 21), QColor(Qt::white));

    const QByteArray bmp = BlackBmp();
    scale.Feed(PassThrough("DOWNLOAD \"LOGO\"," + QByteArray::number(bmp.size()) + "\r\n" + bmp));
    image = QImage(png);
    EXPECT_EQ(image.pixelColor(303, 21), QColor(Qt::black));
    EXPECT_FALSE(Read(txt).contains(u"LOGO")) << Read(txt).toStdString();
}

TEST(PrintDir, AProgramInNoPrintersLanguageIsSaidSoAndNotDrawn)
{
    QTemporaryDir prints;
    QStringList log;
    CPrintDir printDir(prints.path(), -1, [&log](const QString& line) { log << line; });
    printDir.LabelStored(0, QByteArray("hello\x00\xFF", 7));
    EXPECT_TRUE(QDir(prints.path()).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(u"label 0 not printed"));
}

} // namespace
