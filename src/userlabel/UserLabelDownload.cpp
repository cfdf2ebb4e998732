#include "userlabel/UserLabelDownload.h"

#include "comm/SerialException.h"
#include "printer/LabelCompiler.h"
#include "printer/Pictures.h"
#include "printer/PrinterModels.h"
#include "userlabel/UserLabelTransfer.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <array>

namespace {

// Sends the pictures after the label; false when one could not be sent because it is damaged.
bool SendPictures(const std::vector<CompiledPicture>& pictures, int model, ScaleLine& line,
    const WaitFunction& wait, const TransferReport& report, const UserLabelTexts& texts)
{
    bool sent = true;
    for (const CompiledPicture& picture : pictures) {
        if (!picture.ToSend())
            continue;
        if (!IsOneBitBmp(picture.bmp)) {
            TellReport(report.message, texts.pictureDamaged + picture.name);
            sent = false;
            continue;
        }
        const std::optional<std::vector<LineStep>> frames
            = UserLabelPictureFrames(model, picture.name, picture.bmp);
        if (!frames) {
            TellReport(report.message, texts.pictureTooBig + picture.name);
            continue;
        }
        PlaySteps(*frames, line, wait);
    }
    return sent;
}

} // namespace

const UserLabelTexts& UserLabelTextsFor(UiLanguage language)
{
    static const std::array<UserLabelTexts, kUiLanguageCount> texts = [] {
        std::array<UserLabelTexts, kUiLanguageCount> all;
        for (size_t i = 0; i < all.size(); ++i) {
            const auto in = UiLanguage(i);
            all[i] = {
                UiText("ostrel.101", in),
                UiText("ostrel.103", in),
                UiText("ostrel.104", in),
                UiText("ostrel.105", in),
                UiText("ostrel.106", in),
                UiText("ostrel.108", in),
                UiText("ostrel.109", in),
                UiText("ostrel.110", in),
                UiText("ostrel.111", in),
                UiText("ostrel.pictureDamaged", in),
                UiText("ostrel.112", in),
                UiText("ostrel.error", in),
            };
        }
        return all;
    }();
    return texts[size_t(language)];
}

bool RunUserLabelDownload(CQuilletDoc& doc, int codePage, ScaleLine& line, const WaitFunction& wait,
    const TransferReport& report, const UserLabelTexts& texts)
{
    const int slot = UserLabelSlot(doc.m_paper.m_bForMadd != 0);
    const CompiledLabel compiled = CompileUserLabel(doc, slot, codePage);
    if (!compiled.refusal.isEmpty()) {
        TellReport(report.message, compiled.refusal);
        return false;
    }
    const QByteArray program = ProgramToDownloadBytes(compiled.program, codePage, kDownloadCapacity);
    if (program.isEmpty() || program.size() > kMaxUserLabelProgram) {
        TellReport(report.message, texts.error);
        return false;
    }
    KeepCompiledPictures(doc, compiled);
    if (!TryOpen(line))
        return false;
    // The parser outlives the line's use of it: the line lets go of it before it closes.
    CUserLabelReplyParser replies;
    ClosingLine closing(line);
    if (report.portOpened)
        report.portOpened();
    TellReport(report.status, texts.pleaseWait);
    line.SetReceiver([&replies](const char* bytes, qsizetype count) { replies.Parse(bytes, count); });

    const int model = doc.m_paper.m_nPrinter;
    QString result = texts.labelDownload + texts.fail;
    try {
        const bool sent = SendUserLabel(line, replies, wait, program, slot);
        result = texts.labelDownload + (sent ? texts.succeed : texts.fail);
        TellReport(report.status, result);
        const bool anyPicture = std::any_of(compiled.pictures.begin(), compiled.pictures.end(),
            [](const CompiledPicture& p) { return p.ToSend(); });
        if (anyPicture) {
            TellReport(
                report.message, model == MODEL_BUILTIN ? texts.picturesThroughScale : texts.connectPrinter);
            TellReport(report.status, texts.pleaseWait);
            const bool pictures = SendPictures(compiled.pictures, model, line, wait, report, texts);
            TellReport(report.status,
                result + u',' + texts.pictureDownload + (pictures ? texts.succeed : texts.fail));
        }
        return sent;
    } catch (const CSerialException& e) {
        TellReport(report.status, result);
        TellReport(report.message, e.GetErrorMessage());
        return false;
    }
}
