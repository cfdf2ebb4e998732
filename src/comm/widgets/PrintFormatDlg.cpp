/*
 * Builds the print dialog and runs one direct print from its choices. Print turns the chosen
 * output and baud rate into a line, passes it to RunDirectPrint with callbacks into this dialog,
 * and shows the outcome in the status label or a message box.
 */
#include "comm/widgets/PrintFormatDlg.h"

#include "comm/OpenFailReason.h"
#include "comm/widgets/PortComboBox.h"
#include "comm/widgets/UnprintableQuestion.h"
#include "comm/widgets/WaitPumping.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
// The constructor selects a rate by its position here, so the order matters.
const QStringList kBaudRates = { "1200", "2400", "4800", "9600", "19200", "38400", "56000", "115200" };
} // namespace

CPrintFormatDlg::CPrintFormatDlg(CQuilletDoc& doc, std::vector<UsbPrinterInfo> printers,
    std::vector<SerialPortInfo> ports, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_printers(std::move(printers))
    , m_ports(std::move(ports))
    , m_output(new QComboBox)
    , m_baud(new QComboBox)
    , m_codePage(new QComboBox)
    , m_pictures(new QCheckBox(UiText("printDialog.pictures")))
    , m_print(new QPushButton(UiText("printDialog.print")))
    , m_status(new QLabel)
{
    setWindowTitle(UiText("printDialog.title"));
    FillPortList(m_output, PrintPortItems(m_printers, m_ports));
    // The remembered position may lie beyond the present list, so it is limited to the last entry.
    // An empty list gives -1, which SelectPort treats as out of range.
    SelectPort(m_output, std::min(RememberedPrintItem(int(m_printers.size())), m_output->count() - 1),
        g_strPrintPath);
    m_baud->addItems(kBaudRates);
    // Position 3 is 9600; each new dialog starts there, as this dialog remembers no rate.
    m_baud->setCurrentIndex(3);
    m_codePage->addItems(
        { UiText("printDialog.codePageDefault"), QStringLiteral("GBK"), QStringLiteral("BIG5") });

    auto* form = new QFormLayout(this);
    form->addRow(UiText("printDialog.port"), m_output);
    form->addRow(UiText("printDialog.baud"), m_baud);
    form->addRow(UiText("printDialog.codePage"), m_codePage);
    form->addRow(m_pictures);
    form->addRow(m_print);
    m_status->setWordWrap(true);
    form->addRow(m_status);
    connect(m_print, &QPushButton::clicked, this, &CPrintFormatDlg::Print);
}

int CPrintFormatDlg::CodePage() const
{
    return LabelCodePageChoice(m_codePage->currentIndex(), Locale::Current());
}

QString CPrintFormatDlg::Status() const
{
    return m_status->text();
}

void CPrintFormatDlg::ShowStatus(const QString& status)
{
    m_status->setText(status);
    // A window's layout does not make it taller for lines that wrap: the dialog grows itself,
    // once the layout has taken the new text.
    layout()->activate();
    // The height is only ever raised, so a shorter status later does not make the dialog jump.
    if (const int needed = heightForWidth(width()); needed > height())
        resize(width(), needed);
}

bool CPrintFormatDlg::Print()
{
    // The printer count must come from the same m_printers that filled the box, since the pick's
    // position refers to that list.
    const PrintOutput output
        = ChoosePrintOutput(ChosenPort(m_output), int(m_printers.size()), m_baud->currentText().toInt());
    const TransferTexts& texts = TransferTextsFor(Locale::Language());
    // Matched to TransferReport's members by position; the two empty entries are callbacks this
    // dialog does not supply. The failure to open is recognised by comparing texts, so the message
    // must come from the same texts object that is passed to the run.
    const TransferReport report {
        {},
        [this, &texts](const QString& message) {
            // An output that would not open is said where the user looks, with why under it.
            if (message == texts.openFail)
                ShowStatus(message);
            else
                QMessageBox::information(this, QString(), message);
        },
        {},
        [this](const QStringList& lines) { return AskGoOnDespiteUnprintable(this, lines); },
        [this](const QString& reason) { ShowStatus(StatusWithReason(m_status->text(), reason)); },
    };
    // Cleared first because a reason is added under whatever the label holds; an older result
    // would otherwise stay above it.
    m_status->clear();
    // Keeps a click handled during the run's waits from starting a second print inside this one.
    m_print->setEnabled(false);
    const bool printed = RunDirectPrint(
        m_doc, *output.line, output.usb, { CodePage(), m_pictures->isChecked() },
        [this](int ms) { WaitPumping(ms, this); }, report, texts);
    m_print->setEnabled(true);
    // After a failure the label is left alone, so the reason set by the callbacks stays readable.
    if (printed)
        ShowStatus(texts.succeed);
    return printed;
}
