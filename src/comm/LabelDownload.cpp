/*
 * Runs the two sessions with the scale, the label download and the clock setting, from opening the
 * line to the final status. Both open the line, let Listen connect its receive side to a local
 * reply parser, and leave the dialogue itself to CLabelTransfer. The outcome travels only through
 * the optional functions of TransferReport and the returned bool. The receiver has to be removed
 * before either run returns, because it refers to the parser on the stack.
 */
#include "comm/LabelDownload.h"

#include "comm/LabelTransfer.h"
#include "comm/OpenFailReason.h"
#include "comm/SerialException.h"
#include "printer/LabelCompiler.h"
#include "printer/Pictures.h"
#include "printer/PrinterProfile.h"
#include "printer/Unprintable.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <array>

namespace {

// Once the line is open: tells the window, shows "Please wait" and lets the parser hear the scale.
void Listen(
    ScaleLine& line, CScaleReplyParser& replies, const TransferReport& report, const TransferTexts& texts)
{
    if (report.portOpened)
        report.portOpened();
    TellReport(report.status, texts.pleaseWait);
    // The lambda holds a reference to the caller's parser. In both runs the parser is declared
    // after the ClosingLine and so is destroyed before it, which is why SetReceiver({}) is called
    // explicitly instead of relying on the close.
    line.SetReceiver([&replies](const char* bytes, qsizetype count) { replies.Parse(bytes, count); });
}

// A line that would not open: "Open fail", and why when the line knows.
void TellOpenFailure(const ScaleLine& line, const TransferReport& report, const TransferTexts& texts)
{
    TellReport(report.status, texts.openFail);
    if (!line.OpenError().isEmpty())
        TellReport(report.reason, line.OpenError());
}

} // namespace

void TellReport(const std::function<void(const QString&)>& to, const QString& text)
{
    // Calling an empty std::function throws std::bad_function_call, and a caller may leave any of
    // the report's functions unset.
    if (to)
        to(text);
}

const TransferTexts& TransferTextsFor(UiLanguage language)
{
    // Built once, on the first call, so the returned reference stays valid while the program runs.
    // The braces fill TransferTexts by position: a new field there needs its text at the same
    // place here, or the texts after it shift.
    static const std::array<TransferTexts, kUiLanguageCount> texts = [] {
        std::array<TransferTexts, kUiLanguageCount> all;
        for (size_t i = 0; i < all.size(); ++i) {
            const auto in = UiLanguage(i);
            all[i] = {
                UiText("transfer.state", in),
                UiText("transfer.pleaseWait", in),
                UiText("transfer.labelDownload", in),
                UiText("transfer.succeed", in),
                UiText("transfer.fail", in),
                UiText("transfer.openFail", in),
                UiText("transfer.pictureDownload", in),
                UiText("transfer.error", in),
                UiText("transfer.picturesThroughScale", in),
                UiText("transfer.connectPrinter", in),
                UiText("transfer.pictureTooBig", in),
                UiText("transfer.pictureDamaged", in),
                in,
            };
        }
        return all;
    }();
    return texts[size_t(language)];
}

bool GoOnDespiteUnprintable(const CQuilletDoc& doc, const TransferReport& report, UiLanguage language)
{
    const QStringList lines = UnprintableLines(UnprintableObjects(doc, language), language);
    // The question is asked only when there are lines to show and someone to ask; otherwise the
    // run goes on.
    return lines.isEmpty() || !report.unprintable || report.unprintable(lines);
}

int DownloadLabelNumber(const CQuilletDoc& doc, int labelIndex)
{
    // Box index 3 gives label 3, or 13 when the flag is set.
    return labelIndex + (doc.m_paper.m_bForMadd ? 10 : 0);
}

bool RunLabelDownload(CQuilletDoc& doc, ScaleLine& line, const DownloadRequest& request,
    const WaitFunction& wait, const TransferReport& report, const TransferTexts& texts)
{
    const int labelNumber = DownloadLabelNumber(doc, request.labelIndex);
    const CompiledLabel compiled = CompileLabel(doc, labelNumber, request.codePage);
    const QByteArray program = ProgramToDownloadBytes(compiled.program, request.codePage, kDownloadCapacity);
    if (program.isEmpty() || !compiled.refusal.isEmpty()) {
        // The compiler's own refusal is more precise than the general error text, which remains
        // for a program that came out empty without one.
        TellReport(report.message, compiled.refusal.isEmpty() ? texts.error : compiled.refusal);
        return false;
    }
    if (!GoOnDespiteUnprintable(doc, report, texts.language))
        return false;
    KeepCompiledPictures(doc, compiled);
    if (!TryOpen(line)) {
        TellOpenFailure(line, report, texts);
        return false;
    }
    ClosingLine closing(line);
    CScaleReplyParser replies;
    Listen(line, replies, report, texts);
    CLabelTransfer transfer(line, replies, wait);
    bool succeeded = false;
    bool picturesSent = true;
    // Starts as a failure, so that an exception during the label transfer reports one. Once
    // DownloadLabel has returned, it holds the label's real result, which a later exception no
    // longer changes.
    QString result = texts.labelDownload + texts.fail;
    const QString pictureResult = u',' + texts.pictureDownload;
    bool inPictures = false;
    try {
        succeeded = transfer.DownloadLabel(program, labelNumber);
        result = texts.labelDownload + (succeeded ? texts.succeed : texts.fail);
        TellReport(report.status, result);
        // The session is ended after a failed label too, and before any formatting or pictures.
        transfer.SendEnd();

        const int model = doc.m_paper.m_nPrinter;
        const PrinterProfile& profile = ProfileOf(model);
        if (request.formatFirst && profile.builtIn)
            transfer.FormatPrinter();

        const bool anyPicture = std::any_of(compiled.pictures.begin(), compiled.pictures.end(),
            [](const CompiledPicture& p) { return p.ToSend(); });
        // Pictures follow only a label the scale took: after a failure nothing says they would
        // arrive, and their status must not read as a success beside the label's.
        if (request.pictures && anyPicture && succeeded) {
            // From here on an exception belongs to the pictures: the catch block then keeps the
            // label's result and adds the picture failure to it.
            inPictures = true;
            if (profile.builtIn)
                TellReport(report.message, texts.picturesThroughScale);
            else if (!profile.picturesThroughScale)
                TellReport(report.message, texts.connectPrinter);
            TellReport(report.status, texts.pleaseWait);
            for (const CompiledPicture& picture : compiled.pictures) {
                if (!picture.ToSend())
                    continue;
                if (!IsOneBitBmp(picture.bmp)) {
                    // A damaged block would reach the printer as a picture it cannot store.
                    TellReport(report.message, texts.pictureDamaged + picture.name);
                    // A damaged picture makes the whole run return false, yet the remaining
                    // pictures are still sent.
                    picturesSent = false;
                } else if (!transfer.SendPicture(model, picture.name, picture.bmp)) {
                    // A picture too big for the model is only named in a message; it changes
                    // neither the status nor the return value.
                    TellReport(report.message, texts.pictureTooBig + picture.name);
                }
            }
            // Both results share one status, the label's first, then a comma and the pictures'.
            TellReport(report.status, result + pictureResult + (picturesSent ? texts.succeed : texts.fail));
        }
    } catch (const CSerialException& e) {
        line.SetReceiver({});
        TellReport(report.status, inPictures ? result + pictureResult + texts.fail : result);
        TellReport(report.message, e.GetErrorMessage());
        g_bPicturesChanged = false;
        return false;
    }
    line.SetReceiver({});
    g_bPicturesChanged = false;
    // Any reply shows that the scale is connected, so the advice about a silent scale is given
    // only when nothing came back. A serial exception has returned above with its own message.
    if (!succeeded && !replies.m_bReplied)
        TellReport(report.reason, NoAnswerReason());
    return succeeded && picturesSent;
}

bool RunSetTime(ScaleLine& line, const QDateTime& time, const WaitFunction& wait,
    const TransferReport& report, const TransferTexts& texts)
{
    if (!TryOpen(line)) {
        TellOpenFailure(line, report, texts);
        return false;
    }
    ClosingLine closing(line);
    CScaleReplyParser replies;
    Listen(line, replies, report, texts);
    bool succeeded = false;
    bool lost = false;
    try {
        // Set after opening, because a new session of a LineReceiver starts again at its default
        // of 30 ms. A chunk now ends after 100 ms of silence.
        line.SetReadInterval(100);
        succeeded = CLabelTransfer(line, replies, wait).SetTime(time);
    } catch (const CSerialException& e) {
        lost = true;
        TellReport(report.message, e.GetErrorMessage());
    }
    line.SetReceiver({});
    TellReport(report.status, succeeded ? texts.succeed : texts.fail);
    // A lost line has already been explained by the exception's message, so the missing answer is
    // not reported as a second cause.
    if (!succeeded && !lost && !replies.m_bReplied)
        TellReport(report.reason, NoAnswerReason());
    return succeeded;
}
