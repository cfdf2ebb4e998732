// How the ZPL printer stores and prints graphics: ~DG keeps a graphic that ^XG recalls, ^GF
// brings one in the program, ^GB draws black or white boxes, and ^FR makes a field's dots invert
// what lies under them. Each case prints a small label and looks at a few of its dots.

#include "printersim/VirtualPrinter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Dot
{
    int x;
    int y;
    bool black;
};

struct DrawCase
{
    const char* name;
    QByteArray bytes;
    std::vector<Dot> dots;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

const DrawCase kDrawCases[] = {
    // a 16 x 2 graphic: the top row's first and last dot, the bottom row's first eight
    { "~DG stores what ^XG recalls at the field origin",
        "~DGR:G1.GRF,4,2,8001FF00\r\n^XA^FO10,20^XGR:G1.GRF,1,1^FS^XZ",
        { { 10, 20, true }, { 11, 20, false }, { 25, 20, true }, { 17, 21, true }, { 18, 21, false },
            { 9, 20, false } } },
    { "~DG data may run over lines", "~DGR:G1.GRF,4,2,\r\n8001\r\nFF00\r\n^XA^FO0,0^XGR:G1.GRF^FS^XZ",
        { { 0, 0, true }, { 15, 0, true }, { 7, 1, true }, { 8, 1, false } } },
    { "a comma ends a row in white", "~DGR:G2.GRF,4,2,F0,FFFF\r\n^XA^FO0,0^XGR:G2.GRF,1,1^FS^XZ",
        { { 3, 0, true }, { 4, 0, false }, { 12, 0, false }, { 12, 1, true } } },
    { "the device and extension may be left out", "~DGLOGO,2,1,80C0^XA^FO3,3^XGLOGO^FS^XZ",
        { { 3, 3, true }, { 4, 3, false }, { 4, 4, true } } },
    { "^GF brings its graphic in the field", "^XA^FO5,5^GFA,2,2,1,8001^FS^XZ",
        { { 5, 5, true }, { 6, 5, false }, { 12, 6, true }, { 11, 6, false } } },
    { "^GB in white clears a black box", "^XA^FO0,0^GB20,20,20^FS^FO5,5^GB6,6,6,W^FS^XZ",
        { { 1, 1, true }, { 5, 5, false }, { 10, 10, false }, { 11, 11, true } } },
    { "^GB in black by its colour letter", "^XA^FO0,0^GB4,4,4,B^FS^XZ", { { 3, 3, true }, { 4, 4, false } } },
    { "^FR inverts a filled box over black and white", "^XA^FO0,0^GB10,10,10^FS^FO5,0^GB10,10,10^FR^FS^XZ",
        { { 2, 2, true }, { 7, 2, false }, { 12, 2, true }, { 16, 2, false } } },
    { "^FR before the box reverses it too", "^XA^FO0,0^GB10,10,10^FS^FO5,0^FR^GB10,10,10^FS^XZ",
        { { 2, 2, true }, { 7, 2, false }, { 12, 2, true } } },
    { "^FR inverts a frame's corners once", "^XA^FO0,0^GB10,10,2^FR^FS^XZ",
        { { 0, 0, true }, { 9, 9, true }, { 1, 5, true }, { 5, 5, false }, { 5, 8, true } } },
    { "^FR inverts only the black dots of a graphic",
        "~DGR:G3.GRF,1,1,F0\r\n^XA^FO0,0^GB8,1,1^FS^FO0,0^XGR:G3.GRF,1,1^FR^FS^XZ",
        { { 0, 0, false }, { 3, 0, false }, { 4, 0, true }, { 7, 0, true } } },
    { "^FR ends with its field", "^XA^FO0,0^GB4,4,4^FR^FS^FO0,0^GB2,2,2^FS^XZ",
        { { 0, 0, true }, { 3, 3, true } } },
    { "a graphic field is drawn at ^XZ without its ^FS", "^XA^FO2,2^GB3,3,3^XZ", { { 2, 2, true } } },
};

class ZplDrawing : public testing::TestWithParam<DrawCase>
{
};

TEST_P(ZplDrawing, PrintsTheDotsTheCommandsDescribe)
{
    const DrawCase& c = GetParam();
    CVirtualPrinter printer({ 20, 8, QSize(40, 30), 65001 });
    printer.Receive(c.bytes);
    for (const PrinterReport& r : printer.Output().reports)
        ADD_FAILURE() << FormatReport(r).toStdString();
    ASSERT_EQ(printer.Output().printed.size(), 1u);
    const QImage& label = printer.Output().printed.front();
    for (const Dot& d : c.dots)
        EXPECT_EQ(label.pixelIndex(d.x, d.y) == 1, d.black) << d.x << "," << d.y;
}

INSTANTIATE_TEST_SUITE_P(Commands, ZplDrawing, testing::ValuesIn(kDrawCases),
    [](const testing::TestParamInfo<DrawCase>& param) { return "case" + std::to_string(param.index); });

// What the printer makes of graphics it cannot take.
TEST(ZplGraphics, AreReportedWhenTheyCannotBeRead)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        PrinterReport::Kind kind;
        const char* text;
    } cases[] = {
        { "a letter in the data", "~DGR:A.GRF,2,1,8X00^XA^XZ", PrinterReport::BadArguments,
            "\"X\" in the graphic data is no hexadecimal digit" },
        { "less data than announced", "~DGR:A.GRF,4,2,80^XA^XZ", PrinterReport::BadArguments,
            "holds 1 of the 4 bytes announced" },
        { "no row length", "~DGR:A.GRF,4,0,80^XA^XZ", PrinterReport::BadArguments, "parameter 3 \"0\"" },
        { "no data at all", "~DGR:A.GRF,4^XA^XZ", PrinterReport::BadArguments, "3 parameters and the data" },
        { "a graphic that was never stored", "^XA^FO0,0^XGR:NONE.GRF,1,1^FS^XZ",
            PrinterReport::MissingPicture, "picture NONE not sent to the printer" },
        { "binary ^GF", "^XA^FO0,0^GFB,1,1,1,x^FS^XZ", PrinterReport::NotDrawn, "compression B" },
        { "a colour that is neither", "^XA^FO0,0^GB4,4,4,R^FS^XZ", PrinterReport::BadArguments,
            "line colour \"R\" is not B or W" },
        { "a reversed text", "^XA^FO0,0^ADN,18,10^FR^FDA^FS^XZ", PrinterReport::NotDrawn, "^FR" },
    };
    for (const auto& c : cases) {
        CVirtualPrinter printer({ 20, 8, QSize(40, 30), 65001 });
        printer.Receive(c.bytes);
        const auto& reports = printer.Output().reports;
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
            [&](const PrinterReport& r) {
                return r.kind == c.kind && r.text.contains(QString::fromUtf8(c.text));
            }))
            << c.name << ": "
            << (reports.empty() ? std::string("no report") : FormatReport(reports[0]).toStdString());
    }
}

// A file stored another way (a BMP put in the printer's memory) is no graphic ^XG can print.
TEST(ZplGraphics, RecallOnlyWhatDgStored)
{
    CVirtualPrinter printer({ 20, 8, QSize(40, 30), 65001 });
    printer.Store(QStringLiteral("LOGO"), { StoredFile::Raw, QByteArray("BM not a graphic"), 0 });
    printer.Receive(QByteArray("^XA^FO0,0^XGR:LOGO.GRF,1,1^FS^XZ"));
    ASSERT_EQ(printer.Output().reports.size(), 1u);
    EXPECT_EQ(printer.Output().reports[0].kind, PrinterReport::BadPicture);
    EXPECT_TRUE(printer.Output().reports[0].text.contains(u"cannot be read as a ZPL graphic"));
}

} // namespace
