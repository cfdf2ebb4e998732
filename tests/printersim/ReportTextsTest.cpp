// What the virtual printer reports reads in every interface language: the place, the kind and
// the sentence are translated, the command names and the program's characters stay as they are,
// and the English line is the one the command-line tools print.

#include "printersim/ScaleStage.h"
#include "printersim/VirtualPrinter.h"
#include "variables/UiText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr UiLanguage kLanguages[]
    = { UiLanguage::English, UiLanguage::SimplifiedChinese, UiLanguage::TraditionalChinese,
          UiLanguage::German, UiLanguage::French, UiLanguage::Italian, UiLanguage::Spanish };

QByteArray B(const char* bytes, qsizetype size)
{
    return QByteArray(bytes, size);
}

std::vector<PrinterReport> Reports(int model, const QByteArray& bytes, const ReportText& context = {})
{
    CVirtualPrinter printer({ model, 8, QSize(400, 240), 65001 });
    printer.Receive(bytes, context);
    return printer.Output().reports;
}

// A bad program and the first report it brings, in English as the printer has always said it.
const struct BadProgram
{
    const char* name;
    int model;
    QByteArray bytes;
    const char* english;
} kBadPrograms[] = {
    { "TSPL unknown command", 1, "CLS\r\nFOO 1,2\r\nPRINT 1\r\n",
        "line 2, byte 5: unknown command: unknown command FOO" },
    { "TSPL argument no number", 0, "CLS\r\nBAR 1,2,x,4\r\nPRINT 1\r\n",
        "line 2, byte 5: bad arguments: BAR: argument 3 \"x\" is not a number" },
    { "TSPL argument count", 0, "CLS\r\nBAR 1,2\r\nPRINT 1\r\n",
        "line 2, byte 5: bad arguments: BAR: 2 arguments, 4 expected" },
    { "TSPL missing picture", 0, "CLS\r\nPUTBMP 10,10,\"PIC001\"\r\nPRINT 1\r\n",
        "line 2, byte 5: missing picture: PUTBMP: picture PIC001 not sent to the printer" },
    { "TSPL unreadable picture", 0, "DOWNLOAD \"A\",2,XY\r\nCLS\r\nPUTBMP 1,1,\"A\"\r\nPRINT 1\r\n",
        "line 3, byte 24: bad picture: PUTBMP: picture A cannot be read as BMP: not a BMP file" },
    { "TSPL outside the label", 0, "CLS\r\nBAR 390,10,50,10\r\nPRINT 1\r\n",
        "line 2, byte 5: outside the label: BAR covers 390,10 to 440,20, partly beyond the 400 x 240 label" },
    { "TSPL missing glyph", 0, "CLS\r\nTEXT 10,10,\"3\",0,1,1,\"A\xE4\xB8\xAD\"\r\nPRINT 1\r\n",
        "line 2, byte 5: missing glyph: TEXT: font 3 has no glyphs for \xE4\xB8\xAD" },
    { "TSPL no print", 0, "CLS\r\nBAR 1,1,10,10\r\n",
        "line 3, byte 20: no print: the label drawn is never printed" },
    { "TSPL quote", 0, "CLS\r\nTEXT 1,1,\"3\",0,1,1,\"Say \"cheese\"\"\r\nPRINT 1\r\n",
        "line 2, byte 5: bad arguments: TEXT: \"cheese\"\"\" follows a closed quote" },
    { "EPL unknown command", 2, "N\r\nK12\r\nP1\r\n",
        "line 2, byte 3: unknown command: unknown command K12" },
    { "EPL picture cut short", 2, "GM\"LOGO\"50\n\n\x05",
        "line 1, byte 0: truncated: GM \"LOGO\": 50 bytes announced, 2 came" },
    { "GoDEX data line too long", 7, "^L\r\nW1,1,5,2,M,8,3,2,0\r\nABC\r\nE\r\n",
        "line 2, byte 4: bad arguments: W: the data line is longer than the 2 bytes announced: \"C\" is left "
        "over" },
    { "ZPL unknown command", 20, "^XA^QQ1^XZ", "line 1, byte 3: unknown command: unknown command ^QQ" },
    { "ZPL label not ended", 20, "^XA^FO1,1^GB10,10,1^FS",
        "line 1, byte 22: truncated: the label is not ended by ^XZ" },
    { "ZPL missing graphic", 20, "^XA^FO5,5^XGR:LOGO.GRF,1,1^FS^XZ",
        "line 1, byte 9: missing picture: ^XG: picture LOGO not sent to the printer" },
    { "ZPL rounded box", 20, "^XA^FO1,1^GB10,10,1,B,3^FS^XZ",
        "line 1, byte 9: not drawn: ^GB: rounded corners are drawn square by the simulation" },
    { "Minyou unknown command", 6, B("\x1A\x40\x1A\x77\x1A\x4F\x01\x01", 8),
        "line 1, byte 2: unknown command: unknown command 1A w" },
    { "Minyou bar cut short", 6, B("\x1A\x40\x1A\x5C\x01\x00\x00", 7),
        "line 1, byte 2: truncated: bar: 14 bytes, 5 came" },
    { "Minyou text without its zero", 6,
        B("\x1A\x54\x01\x00\x00\x00\x00\x10\x00\x00\x11"
          "AB",
            13),
        "line 1, byte 0: truncated: text: the data has no closing zero" },
};

const BadProgram& Program(const char* name)
{
    return *std::find_if(std::begin(kBadPrograms), std::end(kBadPrograms),
        [name](const BadProgram& p) { return qstrcmp(p.name, name) == 0; });
}

// Every key a report's words name, the arguments' as well.
void CollectKeys(const ReportText& words, QStringList& keys)
{
    if (!words.Key().isEmpty())
        keys << words.Key();
    for (const ReportText& arg : words.Args())
        CollectKeys(arg, keys);
}

} // namespace

TEST(ReportTexts, TheEnglishLinesAreTheOnesThePrinterAlwaysPrinted)
{
    for (const BadProgram& p : kBadPrograms) {
        SCOPED_TRACE(p.name);
        const std::vector<PrinterReport> reports = Reports(p.model, p.bytes);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(FormatReport(reports.front()).toStdString(), std::string(p.english));
        EXPECT_EQ(FormatReport(reports.front(), UiLanguage::English).toStdString(), std::string(p.english));
    }
    // A picture's frames name the picture in front of the report; the scale's stored program
    // without its end mark is reported by the scale.
    const std::vector<PrinterReport> framed
        = Reports(0, "FOO\r\n", ReportWords("pictureContext", QStringLiteral("LOGO")));
    ASSERT_FALSE(framed.empty());
    EXPECT_EQ(
        FormatReport(framed.front()), u"line 1, byte 0: unknown command: picture LOGO: unknown command FOO");
    const FilledProgram filled = FillVariables("CLS\r\nPRINT 1\r\n", {}, 65001);
    ASSERT_EQ(filled.reports.size(), 1u);
    EXPECT_EQ(FormatReport(filled.reports.front()),
        u"line 3, byte 14: truncated: the program ends without its end mark (00 FF)");
}

TEST(ReportTexts, ReportsReadInGermanAndChineseWithTheCommandNamesKept)
{
    const struct
    {
        const char* program;
        const char* german;
        const char* chinese;
    } cases[] = {
        { "ZPL unknown command", "Zeile 1, Byte 3: unbekannter Befehl: unbekannter Befehl ^QQ",
            "第1行,第3字节: 未知指令: 未知指令 ^QQ" },
        { "TSPL missing glyph",
            "Zeile 2, Byte 5: fehlendes Zeichen: TEXT: Schrift 3 hat keine Zeichen für 中",
            "第2行,第5字节: 缺少字形: TEXT: 字体 3 没有 中 的字形" },
        { "TSPL outside the label",
            "Zeile 2, Byte 5: außerhalb des Etiketts: BAR bedeckt 390,10 bis 440,20, teilweise außerhalb des "
            "Etiketts von 400 x 240",
            "第2行,第5字节: 超出标签: BAR 覆盖 390,10 到 440,20,部分超出 400 x 240 的标签" },
        { "TSPL missing picture",
            "Zeile 2, Byte 5: fehlendes Bild: PUTBMP: Bild PIC001 wurde nicht an den Drucker gesendet",
            "第2行,第5字节: 缺少图片: PUTBMP: 图片 PIC001 没有发送到打印机" },
        { "ZPL missing graphic",
            "Zeile 1, Byte 9: fehlendes Bild: ^XG: Bild LOGO wurde nicht an den Drucker gesendet",
            "第1行,第9字节: 缺少图片: ^XG: 图片 LOGO 没有发送到打印机" },
        { "TSPL no print", "Zeile 3, Byte 20: kein Druck: das gezeichnete Etikett wird nie gedruckt",
            "第3行,第20字节: 未打印: 绘制的标签始终没有打印" },
        { "TSPL argument count", "Zeile 2, Byte 5: ungültige Argumente: BAR: 2 Argumente, 4 erwartet",
            "第2行,第5字节: 参数错误: BAR: 2 个参数,应为 4 个" },
        { "Minyou bar cut short", "Zeile 1, Byte 2: abgeschnitten: Balken: 14 Bytes, 5 angekommen",
            "第1行,第2字节: 不完整: 横条: 14 个字节,收到 5 个" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const BadProgram& p = Program(c.program);
        const std::vector<PrinterReport> reports = Reports(p.model, p.bytes);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(FormatReport(reports.front(), UiLanguage::German).toStdString(), std::string(c.german));
        EXPECT_EQ(FormatReport(reports.front(), UiLanguage::SimplifiedChinese).toStdString(),
            std::string(c.chinese));
        // The English text stays with the report whatever language shows it.
        EXPECT_EQ(FormatReport(reports.front()).toStdString(), std::string(p.english));
    }
}

TEST(ReportTexts, EveryReportHasItsTextInEveryLanguage)
{
    for (const BadProgram& p : kBadPrograms) {
        SCOPED_TRACE(p.name);
        for (const PrinterReport& report : Reports(p.model, p.bytes)) {
            QStringList keys;
            CollectKeys(report.words, keys);
            EXPECT_FALSE(keys.isEmpty()) << report.text.toStdString();
            for (const QString& key : keys)
                EXPECT_TRUE(HasUiText("printerReport." + key.toStdString())) << key.toStdString();
            for (const UiLanguage language : kLanguages) {
                const QString line = FormatReport(report, language);
                EXPECT_FALSE(line.contains(u"printerReport.")) << line.toStdString();
                // Every language but English has its own words for the place and the kind.
                if (language != UiLanguage::English) {
                    EXPECT_FALSE(line.startsWith(u"line ")) << line.toStdString();
                }
            }
        }
    }
}

// A key only a rare fault reaches is checked as well: every key the printer's sources name has
// an English text.
TEST(ReportTexts, EveryKeyTheSourcesNameHasAnEnglishText)
{
    const QDir sources(QStringLiteral(FIXTURE_DIR "/../../src"));
    const QRegularExpression said(QStringLiteral(R"re((?:ReportWords\(|\? |: )"(\w+)")re"));
    const QRegularExpression part(QStringLiteral(R"re("(part\w+)")re"));
    QStringList keys;
    for (const QString& folder : { QStringLiteral("printersim"), QStringLiteral("printcheck") }) {
        const QDir dir(sources.filePath(folder));
        for (const QString& name : dir.entryList({ QStringLiteral("*.cpp") })) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpression& re : { said, part }) {
                for (const QRegularExpressionMatch& m : re.globalMatch(text))
                    keys << m.captured(1);
            }
        }
    }
    // The commands' argument counts go by what each language calls an argument.
    for (const char* noun : { "argument", "parameter" }) {
        for (const char* text : { "Count", "CountRange", "NotNumber" })
            keys << QLatin1String(noun) + QLatin1String(text);
    }
    keys.removeDuplicates();
    EXPECT_GT(keys.size(), 100);
    for (const QString& key : keys)
        EXPECT_TRUE(HasUiText("printerReport." + key.toStdString())) << key.toStdString();
}
