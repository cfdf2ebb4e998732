#include "comm/PictureFrames.h"

#include "printer/Pictures.h"
#include "printer/PrinterModels.h"
#include "printer/PrinterProfile.h"

namespace {

// Picture names travel as narrow text.
QByteArray Narrow(const QString& name)
{
    return name.toLatin1();
}

const QByteArray kClosing(5, '\x02');

// The most a pass-through frame announces: five digits.
constexpr qsizetype kMaxRelayed = 99999;

// ~DG storing a picture in a ZPL printer's memory (R:) under its name, as ^XG recalls it.
std::optional<QByteArray> ZplStoreCommand(const QByteArray& name, const QByteArray& bmp)
{
    const std::optional<ZplGraphic> graphic = BmpToZplGraphic(bmp);
    if (!graphic)
        return std::nullopt;
    return "~DGR:" + name + ".GRF," + QByteArray::number(graphic->TotalBytes()) + ","
        + QByteArray::number(graphic->bytesPerRow) + "," + graphic->hex + "\r\n";
}

std::vector<LineStep> DownloadFrames(
    int model, const QByteArray& name, const QByteArray& bmp, const QByteArray& form)
{
    const qsizetype size = bmp.size();
    const qsizetype settle = size / 100;
    switch (model) {
    case MODEL_BUILTIN: {
        const QByteArray line = "DOWNLOAD \"" + name + "\"," + QByteArray::number(size) + "\r\n";
        return { WriteStep(PassThroughFrame(size + line.size())), FlushStep(), WaitStep(100), PacedStep(line),
            FlushStep(), WaitStep(500), PacedStep(form), FlushStep(), PacedStep(kClosing), FlushStep(),
            WaitStep(settle + 500) };
    }
    case MODEL_GPXXXX:
    case MODEL_RONGDA:
        return { WriteStep("DOWNLOAD \"" + name + "\"," + QByteArray::number(form.size()) + ","),
            WriteStep(form), FlushStep(), WaitStep(20), WriteStep("MOVE\r\n"), FlushStep(),
            WaitStep(settle + 500) };
    case MODEL_ARGO:
    case MODEL_ZEBRA:
        return EplFrames(model, name, form, settle + 300);
    case MODEL_RONGDA_EX: {
        // The program prints with PUTPCX, so the file stored is the PCX, its length announced.
        const QByteArray line = "DOWNLOAD \"" + name + "\"," + QByteArray::number(form.size()) + "\r\n";
        return { WriteStep(PassThroughFrame(form.size() + line.size() + 6)), FlushStep(), WaitStep(100),
            PacedStep(line), FlushStep(), PacedStep(form), FlushStep(), WaitStep(20),
            PacedStep("MOVE\r\n" + kClosing), FlushStep(), WaitStep(settle + 500) };
    }
    case kZplModel:
        // The scale relays the ~DG command to its printer.
        return { WriteStep(PassThroughFrame(form.size())), FlushStep(), WaitStep(100), PacedStep(form),
            FlushStep(), PacedStep(kClosing), FlushStep(), WaitStep(settle + 500) };
    case MODEL_GODEX:
        // ~EB stores a BMP, which Y prints.
        return { WriteStep("~MDELG," + name + "\r\n"), FlushStep(), WaitStep(100),
            WriteStep("~EB," + name + "," + QByteArray::number(form.size()) + "\r\n"), FlushStep(),
            WriteStep(form), FlushStep(), WaitStep(settle + 300) };
    default:
        return {};
    }
}

std::vector<LineStep> PrintFrames(
    int model, const QByteArray& name, const QByteArray& bmp, const QByteArray& form)
{
    const qsizetype size = bmp.size();
    switch (model) {
    case MODEL_GPXXXX:
        return { WriteStep("DOWNLOAD \"" + name + "\"," + QByteArray::number(size) + "\r\n"), FlushStep(),
            WaitStep(500), WriteStep(form), FlushStep(), FlushStep(), WaitStep(size / 10 + 500) };
    case MODEL_ARGO:
    case MODEL_ZEBRA:
        return EplFrames(model, name, form, size / 20 + 300);
    case MODEL_RONGDA:
        return { WriteStep("DOWNLOAD \"" + name + "\"," + QByteArray::number(form.size()) + ","),
            WriteStep(form), FlushStep(), WriteStep("MOVE\r\n"), FlushStep(), WaitStep(size / 100 + 500) };
    case MODEL_RONGDA_EX: {
        const QByteArray line = "DOWNLOAD \"" + name + "\"," + QByteArray::number(form.size()) + ",";
        return { WriteStep(PassThroughFrame(line.size() + form.size() + 6)), FlushStep(), WaitStep(100),
            PacedStep(line), FlushStep(), PacedStep(form), FlushStep(), PacedStep("MOVE\r\n" + kClosing),
            FlushStep(), WaitStep(size / 100 + 500) };
    }
    case kZplModel:
        // The picture is stored with ~DG before the program, which recalls it with ^XG as the
        // stored program does: a print sends the very program a download stores.
        return { WriteStep(form), FlushStep(), WaitStep(size / 20 + 300) };
    default:
        return {};
    }
}

} // namespace

std::vector<LineStep> EplFrames(int model, const QByteArray& name, const QByteArray& pcx, qsizetype settle)
{
    std::vector<LineStep> steps;
    if (model == MODEL_ARGO)
        steps.push_back(WriteStep("ZS\n"));
    for (const LineStep& step :
        { WriteStep("GK\"" + name + "\"\n"), FlushStep(), WriteStep("GK\"" + name + "\"\n"), FlushStep(),
            WriteStep("GM\"" + name + "\"" + QByteArray::number(pcx.size()) + "\n"), WriteStep(pcx),
            FlushStep(), WaitStep(settle) })
        steps.push_back(step);
    return steps;
}

QByteArray PassThroughFrame(qsizetype length)
{
    return QByteArray("\x02\x02\x02\x11\x13") + QByteArray::number(length).rightJustified(5, '0') + "\r\n";
}

std::optional<std::vector<LineStep>> PictureFrames(
    PictureRoute route, int model, const QString& name, const QByteArray& bmp)
{
    const PrinterProfile& profile = ProfileOf(model);
    if (route == PictureRoute::Download && profile.builtIn && bmp.size() > kMaxBuiltInPicture)
        return std::nullopt;
    const PictureForm form
        = route == PictureRoute::Download ? profile.downloadPictures : profile.printPictures;
    if (form == PictureForm::None)
        return std::vector<LineStep> {};
    QByteArray data = bmp;
    if (form == PictureForm::Pcx)
        data = BmpToPcx(bmp).value_or(QByteArray());
    if (form == PictureForm::ZplGraphic) {
        data = ZplStoreCommand(Narrow(name), bmp).value_or(QByteArray());
        // One pass-through frame carries it whole.
        if (route == PictureRoute::Download && profile.picturesThroughScale && data.size() > kMaxRelayed)
            return std::nullopt;
    }
    return route == PictureRoute::Download ? DownloadFrames(model, Narrow(name), bmp, data)
                                           : PrintFrames(model, Narrow(name), bmp, data);
}

void PlaySteps(const std::vector<LineStep>& steps, ScaleLine& line, const WaitFunction& wait,
    const std::function<void(QByteArrayView)>& noteSent)
{
    for (const LineStep& step : steps) {
        if ((step.kind == LineStep::Write || step.kind == LineStep::Paced) && noteSent)
            noteSent(step.bytes);
        switch (step.kind) {
        case LineStep::Write:
            line.Write(step.bytes);
            break;
        case LineStep::Paced:
            line.WritePaced(step.bytes);
            break;
        case LineStep::Flush:
            line.Flush();
            break;
        case LineStep::Wait:
            wait(step.ms);
            break;
        }
    }
}
