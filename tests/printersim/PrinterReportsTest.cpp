// What the virtual printer reports, in every language: a picture it does not hold, a command it
// does not know, a command cut short and arguments it cannot take, each with its line and the
// offset of the command in the bytes handed in.

#include "printersim/ScaleStage.h"
#include "printersim/VirtualPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>

namespace {

struct ReportCase
{
    const char* name;
    int model;
    QByteArray bytes;
    PrinterReport::Kind kind;
    int line;
    qsizetype offset;
    const char* text; // a part of the report's text
};

// Cases show by their names in the test list.
void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray B(const char* text, qsizetype size)
{
    return QByteArray(text, size);
}

const ReportCase kCases[] = {
    { "TSPL missing picture", 0, "SIZE 50 mm,30 mm\r\nCLS\r\nPUTBMP 10,10,\"PIC001\"\r\nPRINT 1\r\n",
        PrinterReport::MissingPicture, 3, 23, "picture PIC001 not sent to the printer" },
    { "TSPL unknown command", 1, "CLS\r\nFOO 1,2\r\nPRINT 1\r\n", PrinterReport::UnknownCommand, 2, 5,
        "FOO" },
    { "TSPL truncated command", 4, "CLS\r\nBAR 1,2,3", PrinterReport::Truncated, 2, 5, "not ended" },
    { "TSPL truncated download", 1, "DOWNLOAD \"A\",100,BM", PrinterReport::Truncated, 1, 0,
        "100 bytes announced, 2 came" },
    { "TSPL bad number", 0, "CLS\r\nBAR 1,2,x,4\r\nPRINT 1\r\n", PrinterReport::BadArguments, 2, 5, "\"x\"" },
    { "TSPL text past its quote", 0, "CLS\r\nTEXT 1,1,\"3\",0,1,1,\"Say \"cheese\"\"\r\nPRINT 1\r\n",
        PrinterReport::BadArguments, 2, 5, "follows a closed quote" },
    { "TSPL picture the built-in printer formatted away", 0,
        "DOWNLOAD \"A\",2,XY\r\nFORMAT\r\nCLS\r\nPUTBMP 1,1,\"A\"\r\nPRINT 1\r\n",
        PrinterReport::MissingPicture, 4, 32, "picture A not sent to the printer" },
    { "TSPL unknown font", 1, "CLS\r\nTEXT 1,1,\"TSS32.BF2\",0,1,1,\"A\"\r\nPRINT 1\r\n",
        PrinterReport::BadArguments, 2, 5, "no font" },
    { "EPL missing picture", 3, "N\r\nGG10,10,\"LOGO\"\r\nP1\r\n", PrinterReport::MissingPicture, 2, 3,
        "picture LOGO not sent to the printer" },
    { "EPL unknown command", 2, "N\r\nK12\r\nP1\r\n", PrinterReport::UnknownCommand, 2, 3, "K12" },
    { "EPL truncated command", 3, "N\r\nLO1,2,3,4", PrinterReport::Truncated, 2, 3, "not ended" },
    { "EPL truncated picture", 2, "GM\"LOGO\"50\n\n\x05", PrinterReport::Truncated, 1, 0,
        "50 bytes announced, 2 came" },
    { "GoDEX missing picture", 7, "^L\r\nY10,10,LOGO\r\nE\r\n", PrinterReport::MissingPicture, 2, 4,
        "picture LOGO not sent to the printer" },
    { "GoDEX unknown command", 7, "^L\r\n^X9\r\nE\r\n", PrinterReport::UnknownCommand, 2, 4, "^X" },
    { "GoDEX truncated command", 7, "^L\r\nLo1,2,3,4", PrinterReport::Truncated, 2, 4, "not ended" },
    { "GoDEX QR data longer than announced", 7, "^L\r\nW1,1,5,2,M,8,3,2,0\r\nABC\r\nE\r\n",
        PrinterReport::BadArguments, 2, 4, "longer than the 2 bytes announced" },
    { "ZPL missing picture", 20, "^XA^FO5,5^XGR:LOGO.GRF,1,1^FS^XZ", PrinterReport::MissingPicture, 1, 9,
        "picture LOGO not sent to the printer" },
    { "ZPL unknown command", 20, "^XA^QQ1^XZ", PrinterReport::UnknownCommand, 1, 3, "^QQ" },
    { "ZPL truncated command", 20, "^XA^FO1,1^GB10,10,1^FS^X", PrinterReport::Truncated, 1, 22, "cut off" },
    { "ZPL label without end", 20, "^XA^FO1,1^GB10,10,1^FS", PrinterReport::Truncated, 1, 22, "^XZ" },
    { "Minyou unknown command", 6, B("\x1A\x40\x1A\x77\x1A\x4F\x01\x01", 8), PrinterReport::UnknownCommand, 1,
        2, "1A w" },
    { "Minyou truncated command", 6, B("\x1A\x40\x1A\x5C\x01\x00\x00", 7), PrinterReport::Truncated, 1, 2,
        "bar" },
    { "Minyou text without its zero", 6,
        B("\x1A\x54\x01\x00\x00\x00\x00\x10\x00\x00\x11"
          "AB",
            13),
        PrinterReport::Truncated, 1, 0, "no closing zero" },
};

class PrinterReports : public testing::TestWithParam<ReportCase>
{
};

TEST_P(PrinterReports, NameTheCommandByLineAndOffset)
{
    const ReportCase& c = GetParam();
    CVirtualPrinter printer({ c.model, 8, QSize(400, 240), 65001 });
    printer.Receive(c.bytes);
    const std::vector<PrinterReport>& reports = printer.Output().reports;
    const auto found = std::find_if(reports.begin(), reports.end(), [&](const PrinterReport& r) {
        return r.kind == c.kind && r.text.contains(QString::fromUtf8(c.text));
    });
    ASSERT_NE(found, reports.end()) << (reports.empty() ? std::string("no report")
                                                        : FormatReport(reports.front()).toStdString());
    EXPECT_EQ(found->line, c.line);
    EXPECT_EQ(found->offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Languages, PrinterReports, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<ReportCase>& param) {
        std::string name = param.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
            '_');
        return name;
    });

TEST(PrinterReports, ReportsPointIntoTheStoredProgramPastTheValuesTheScaleFilledIn)
{
    // The unit price's code (00 1B) becomes a value of several bytes; the unknown command after it
    // is still named at its place in the stored program.
    const QByteArray stored("CLS\r\nTEXT 1,1,\"3\",0,1,1,\"\x00\x1B\"\r\nFOO\r\nPRINT 1\r\n\x00\xFF", 50);
    const FilledProgram filled = FillVariables(
        stored, [](int) { return QStringLiteral("123.45"); }, 65001);
    EXPECT_TRUE(filled.reports.empty());
    CVirtualPrinter printer({ 0, 8, QSize(400, 240), 65001 });
    printer.Receive(filled.input);
    ASSERT_EQ(printer.Output().reports.size(), 1u);
    EXPECT_EQ(printer.Output().reports[0].kind, PrinterReport::UnknownCommand);
    EXPECT_EQ(printer.Output().reports[0].line, 3);
    EXPECT_EQ(printer.Output().reports[0].offset, stored.indexOf("FOO"));
}

TEST(PrinterReports, ALabelDrawnButNeverPrintedIsReportedAndItsBufferKept)
{
    CVirtualPrinter printer({ 0, 8, QSize(400, 240), 65001 });
    printer.Receive(QByteArray("CLS\r\nBAR 0,0,10,10\r\n"));
    ASSERT_EQ(printer.Output().reports.size(), 1u);
    EXPECT_EQ(printer.Output().reports[0].kind, PrinterReport::NoPrint);
    EXPECT_TRUE(printer.Output().printed.empty());
    EXPECT_EQ(printer.Output().unprinted.pixelIndex(5, 5), 1);
}

TEST(PrinterReports, AProgramWithoutItsEndMarkIsReportedByTheScale)
{
    const FilledProgram filled = FillVariables("CLS\r\nPRINT 1\r\n", PreviewValues(), 65001);
    ASSERT_EQ(filled.reports.size(), 1u);
    EXPECT_EQ(filled.reports[0].kind, PrinterReport::Truncated);
    EXPECT_EQ(filled.reports[0].offset, 14);
}

} // namespace
