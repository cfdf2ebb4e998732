// Every byte that leaves for a scale or printer, pinned: for each fixture label in each printer
// model, the downloaded program, the printed program, and the whole line of a download and of a
// direct print with pictures. The files under fixtures/compiled were written by this test
// (PIN_WRITE=DIR writes them again into DIR); a restructuring of the compiler, the pictures or
// the transfers must leave every one of them as it is.

#include "ScriptedLine.h"
#include "comm/DirectPrint.h"
#include "comm/LabelDownload.h"
#include "preview/LabelDrawing.h"
#include "printer/LabelCompiler.h"
#include "support/TestFiles.h"
#include "variables/TextEncoding.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const char* const kFixtures[]
    = { "all_kinds.klb", "all_kinds.klt", "empty.klb", "old_ansi.klb", "two_pictures.klb", "version0.klb" };
// The eight printer models of the model list, and the ZPL printer (model 20).
constexpr int kModels[] = { 0, 1, 2, 3, 4, 5, 6, 7, 20 };

// The label as the download and print dialogs get it: read, given the model, prepared as the
// view prepares it.
CQuilletDoc Prepared(const QString& fixture, int model)
{
    CQuilletDoc doc;
    EXPECT_TRUE(doc.Open(FixturePath("label/" + fixture)).ok) << fixture.toStdString();
    doc.m_paper.m_nPrinter = model;
    LayoutLabel(doc);
    return doc;
}

// A scale that answers SF with DM0 and each STX SUB ETX with OK.
void BlockModeScale(ScriptedLine& line, const QByteArray& bytes)
{
    if (bytes == "\x02SF\r\n")
        line.Reply("\x02"
                   "DM0\x03");
    else if (bytes == "\x02\x1A\x03")
        line.Reply("\x02OK\x03");
}

// Each write with its kind, so that a change from paced to plain writing shows too.
QByteArray Transcript(const ScriptedLine& line)
{
    QByteArray all;
    for (const LineEvent& e : line.events) {
        switch (e.kind) {
        case LineEvent::Write:
            all += "\n<write " + QByteArray::number(e.bytes.size()) + ">" + e.bytes;
            break;
        case LineEvent::Paced:
            all += "\n<paced " + QByteArray::number(e.bytes.size()) + ">" + e.bytes;
            break;
        case LineEvent::Flush:
            all += "\n<flush>";
            break;
        case LineEvent::Wait:
            all += "\n<wait " + QByteArray::number(e.ms) + ">";
            break;
        }
    }
    return all;
}

std::map<QString, QByteArray> Outputs(const QString& fixture, int model)
{
    std::map<QString, QByteArray> out;
    {
        CQuilletDoc doc = Prepared(fixture, model);
        out["download"] = ProgramToDownloadBytes(CompileLabel(doc, 0, 65001).program, 65001);
    }
    {
        CQuilletDoc doc = Prepared(fixture, model);
        out["print"] = ProgramToPrintBytes(CompileLabel(doc, 0, 936).program, 936);
    }
    const TransferTexts& texts = TransferTextsFor(UiLanguage::English);
    {
        CQuilletDoc doc = Prepared(fixture, model);
        ScriptedLine line;
        line.scale = BlockModeScale;
        RunLabelDownload(doc, line, { 2, 65001, true, true }, line.Waiter(), {}, texts);
        out["download-line"] = Transcript(line);
    }
    {
        CQuilletDoc doc = Prepared(fixture, model);
        ScriptedLine line;
        RunDirectPrint(doc, line, false, { 65001, true }, line.Waiter(), {}, texts);
        out["print-line"] = Transcript(line);
    }
    return out;
}

TEST(PinnedBytes, EveryFixtureInEveryModelSendsWhatItSentBefore)
{
    const QString writeTo = qEnvironmentVariable("PIN_WRITE");
    for (const char* fixture : kFixtures) {
        for (int model : kModels) {
            for (const auto& [kind, bytes] : Outputs(fixture, model)) {
                const QString name = QStringLiteral("%1.m%2.%3.bin").arg(fixture).arg(model).arg(kind);
                if (!writeTo.isEmpty()) {
                    ASSERT_TRUE(WriteBytes(QDir(writeTo).filePath(name), bytes));
                    continue;
                }
                const QByteArray pinned = ReadFixture("compiled/" + name);
                EXPECT_FALSE(pinned.isEmpty() && !bytes.isEmpty()) << name.toStdString() << " is not pinned";
                EXPECT_TRUE(bytes == pinned) << name.toStdString() << " changed: " << bytes.size()
                                             << " bytes, " << pinned.size() << " pinned";
            }
        }
    }
}

} // namespace
