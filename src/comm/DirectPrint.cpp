/*
 * Compiles a label and sends it to the output picked in the print dialog. ChoosePrintOutput turns
 * the pick into a line and stores it in the two globals, from which RememberedPrintItem later
 * finds the list item again. RunDirectPrint takes such a line unopened, and every check that can
 * refuse the run comes before TryOpen, so a refused label never touches the output. After opening,
 * the pictures go out first and the program last.
 */
#include "comm/DirectPrint.h"

#include "comm/PictureFrames.h"
#include "comm/ScaleLineFactory.h"
#include "comm/SerialException.h"
#include "printer/LabelCompiler.h"
#include "printer/Pictures.h"
#include "printer/PrinterProfile.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

int g_nPrintPort = 0;
QString g_strPrintPath;

int RememberedPrintItem(int usbCount)
{
    if (g_nPrintPort >= 20)
        g_nPrintPort = 0;
    // Undoes RememberPrintItem. With 2 USB printers listed, item 1 was stored as -2 and comes back
    // as 1, and item 5 was stored as 3 and comes back as 5. A COM choice is kept without the USB
    // count, so it still finds its port when the number of USB printers has changed.
    return g_nPrintPort < 0 ? -g_nPrintPort - 1 : g_nPrintPort + usbCount;
}

void RememberPrintItem(int item, int usbCount)
{
    g_nPrintPort = item < usbCount ? -(item + 1) : item - usbCount;
}

PrintOutput ChoosePrintOutput(const PortPick& pick, int usbCount, int baud)
{
    bool usb = false;
    if (pick.item >= 0) {
        RememberPrintItem(pick.item, usbCount);
        g_strPrintPath.clear();
        usb = pick.item < usbCount;
    } else {
        // A typed output leaves g_nPrintPort as it was, so the last chosen entry stays remembered
        // beside the typed text.
        g_strPrintPath = pick.typed;
        usb = IsPrinterDevicePath(pick.port);
    }
    if (usb)
        return { std::make_unique<UsbPrinterLine>(pick.port), true };
    return { MakeScaleLine(pick.port, baud), false };
}

QString UsbNeedsComPortText()
{
    return UiText("transfer.usbNeedsComPort");
}

bool RunDirectPrint(CQuilletDoc& doc, ScaleLine& output, bool usbPrinter, const PrintRequest& request,
    const WaitFunction& wait, const TransferReport& report, const TransferTexts& texts)
{
    const CompiledLabel compiled = CompileLabel(doc, 0, request.codePage);
    const QByteArray program = ProgramToPrintBytes(compiled.program, request.codePage);
    if (!compiled.refusal.isEmpty() && report.message)
        report.message(compiled.refusal);
    // A refusal stops the run even when the compiler also produced a program.
    if (program.isEmpty() || !compiled.refusal.isEmpty())
        return false;
    KeepCompiledPictures(doc, compiled);
    const int model = doc.m_paper.m_nPrinter;
    const PrinterProfile& profile = ProfileOf(model);
    if (usbPrinter && !profile.usbPrint) {
        if (report.message)
            report.message(UsbNeedsComPortText());
        return false;
    }
    if (request.pictures && profile.printPictures != PictureForm::None) {
        // Nothing is printed when a picture would reach the printer damaged: the label would
        // come out without it.
        for (const CompiledPicture& picture : compiled.pictures) {
            if (picture.ToSend() && !IsOneBitBmp(picture.bmp)) {
                if (report.message)
                    report.message(texts.pictureDamaged + picture.name);
                return false;
            }
        }
    }
    if (!GoOnDespiteUnprintable(doc, report, texts.language))
        return false;
    if (!TryOpen(output)) {
        TellReport(report.message, texts.openFail);
        if (!output.OpenError().isEmpty())
            TellReport(report.reason, output.OpenError());
        return false;
    }
    if (report.portOpened)
        report.portOpened();
    try {
        if (request.pictures) {
            for (const CompiledPicture& picture : compiled.pictures) {
                // Where PictureFrames gives no frames, the empty step list sends nothing and the
                // loop goes on to the next picture.
                if (picture.ToSend())
                    PlaySteps(PictureFrames(PictureRoute::Print, model, picture.name, picture.bmp)
                                  .value_or(std::vector<LineStep> {}),
                        output, wait);
            }
        }
        if (profile.printThroughScale) {
            // The frame announces the program's byte count, so it has to leave, flushed, before
            // the first program byte.
            output.Write(PassThroughFrame(program.size()));
            output.Flush();
            wait(50);
            output.WritePaced(program);
            output.Flush();
        } else {
            // Straight to a printer: on a raw TCP port, only its orderly close says it took
            // the whole program.
            output.Write(program);
            output.Flush();
            output.FinishWriting(wait);
        }
    } catch (const CSerialException& e) {
        // The output is closed by hand on both ways out, here and after the try block.
        output.Close();
        if (report.message)
            report.message(e.GetErrorMessage());
        return false;
    }
    output.Close();
    return true;
}
