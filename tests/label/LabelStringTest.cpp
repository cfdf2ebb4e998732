// The length-prefixed strings of label files, written and read through a one-object label.

#include "label/QuilletDoc.h"

#include <gtest/gtest.h>

namespace {

// This comes to byte 176, counted from the start of the stream. It holds for the first object
// only: its text varies in length, so whatever follows it has no fixed place.
constexpr qsizetype kFirstString = 92 + 17 * 4 + 16; // the first entry's text

// A label stream of one object whose text is stored as the given bytes, with an empty font.
QByteArray LabelWithTextBytes(const QByteArray& textBytes)
{
    CQuilletDoc doc;
    doc.AddObject(CPrintContentType {});
    QByteArray stream = doc.Write(LabelForm::Label);
    // The new bytes may be longer or shorter than four; the rest of the stream moves along, so the
    // empty font still follows the text directly.
    return stream.replace(kFirstString, 4, textBytes); // replaces the empty text FF FE FF 00
}

TEST(LabelString, WrittenInTheUtf16FormWithTheShortestLength)
{
    // The lengths sit on both sides of each limit. 254 is the last that fits one byte, since FF
    // there announces a 16-bit length. 65533 is the last 16-bit one, since FFFE moves on to 32
    // bits. 70000 is 0x11170, stored low byte first as 70 11 01 00.
    const struct
    {
        qsizetype length;
        QByteArray prefix;
    } cases[] = {
        { 0, QByteArray::fromHex("FFFEFF00") },
        { 1, QByteArray::fromHex("FFFEFF01") },
        { 254, QByteArray::fromHex("FFFEFFFE") },
        { 255, QByteArray::fromHex("FFFEFFFFFF00") },
        { 65533, QByteArray::fromHex("FFFEFFFFFDFF") },
        { 65534, QByteArray::fromHex("FFFEFFFFFFFFFEFF0000") },
        { 70000, QByteArray::fromHex("FFFEFFFFFFFF70110100") },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc;
        CPrintContentType object;
        // The two bytes of this unit differ, so a swapped byte order would show.
        object.m_strText = QString(c.length, QChar(0x4E2D)); // 中
        doc.AddObject(object);
        const QByteArray stream = doc.Write(LabelForm::Label);
        const QByteArray units = QByteArray::fromHex("2D4E").repeated(c.length);
        EXPECT_EQ(stream.mid(kFirstString, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(stream.mid(kFirstString + c.prefix.size(), units.size()), units) << c.length;

        CQuilletDoc reread;
        ASSERT_EQ(reread.Read(stream, LabelForm::Label), ReadStatus::Ok) << c.length;
        EXPECT_EQ(reread.m_objects[0].m_strText, object.m_strText) << c.length;
    }
}

TEST(LabelString, TextIsWrittenAsItsCodeUnits)
{
    CQuilletDoc doc;
    CPrintContentType object;
    object.m_strText = QStringLiteral("TEXT");
    doc.AddObject(object);
    // Twelve bytes are the four-byte prefix and four units of two bytes each.
    EXPECT_EQ(
        doc.Write(LabelForm::Label).mid(kFirstString, 12), QByteArray::fromHex("FFFEFF045400450058005400"));
}

TEST(LabelString, EveryStoredFormIsRead)
{
    // The length counts code units in the UTF-16 forms but bytes in the others: 04 stands before
    // two Chinese characters. The code page matters only for the latter.
    const struct
    {
        const char* what;
        QByteArray bytes;
        int ansiCodePage;
        QString text;
    } cases[] = {
        { "UTF-16, byte length", QByteArray::fromHex("FFFEFF024B4EE400"), 1252, QString::fromUtf8("之ä") },
        { "UTF-16, 16-bit length", QByteArray::fromHex("FFFEFFFF02004100 4200"), 1252, "AB" },
        { "UTF-16, 32-bit length", QByteArray::fromHex("FFFEFFFFFFFF020000004100 4200"), 1252, "AB" },
        { "UTF-16, a second marker is a length",
            QByteArray::fromHex("FFFEFFFFFEFF") + QByteArray(0xFFFE * 2, 'a'), 1252,
            QString(0xFFFE, QChar(0x6161)) },
        { "single-byte", QByteArray::fromHex("0454455854"), 1252, "TEXT" },
        { "single-byte, 16-bit length", QByteArray::fromHex("FF0300616263"), 1252, "abc" },
        { "single-byte, 32-bit length", QByteArray::fromHex("FFFFFF03000000616263"), 1252, "abc" },
        { "single-byte empty", QByteArray::fromHex("00"), 1252, "" },
        { "code page 1252", QByteArray::fromHex("03E98024"), 1252, QString::fromUtf8("é€$") },
        { "code page 936", QByteArray::fromHex("04C4E3BAC3"), 936, QString::fromUtf8("你好") },
        { "code page 950", QByteArray::fromHex("04A741A66E"), 950, QString::fromUtf8("你好") },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc;
        ASSERT_EQ(doc.Read(LabelWithTextBytes(c.bytes), LabelForm::Label, c.ansiCodePage), ReadStatus::Ok)
            << c.what;
        EXPECT_EQ(doc.m_objects[0].m_strText, c.text) << c.what;
        // The font is read right after the text, so a text of wrongly judged length would spoil
        // it.
        EXPECT_TRUE(doc.m_objects[0].m_strFont.isEmpty()) << c.what;
    }
}

} // namespace
