#include "comm/widgets/PrintFormatDlg.h"

#include "comm/widgets/PortComboBox.h"
#include "comm/widgets/UnprintableQuestion.h"
#include "comm/widgets/WaitPumping.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

namespace {
const QStringList kBaudRates = { "1200", "2400", "4800", "9600", "19200", "38400", "56000", "115200" };
constexpr int kTipMilliseconds = 800;
constexpr int kReasonTipMilliseconds = 5000;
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
{
    setWindowTitle(UiText("printDialog.title"));
    FillPortList(m_output, PrintPortItems(m_printers, m_ports));
    SelectPort(m_output, std::min(RememberedPrintItem(int(m_printers.size())), m_output->count() - 1),
        g_strPrintPath);
    m_baud->addItems(kBaudRates);
    m_baud->setCurrentIndex(3);
    m_codePage->addItems(
        { UiText("printDialog.codePageDefault"), QStringLiteral("GBK"), QStringLiteral("BIG5") });

    auto* form = new QFormLayout(this);
    form->addRow(UiText("printDialog.port"), m_output);
    form->addRow(UiText("printDialog.baud"), m_baud);
    form->addRow(UiText("printDialog.codePage"), m_codePage);
    form->addRow(m_pictures);
    form->addRow(m_print);
    connect(m_print, &QPushButton::clicked, this, &CPrintFormatDlg::Print);
}

int CPrintFormatDlg::CodePage() const
{
    return LabelCodePageChoice(m_codePage->currentIndex(), Locale::Current());
}

bool CPrintFormatDlg::Print()
{
    const PrintOutput output
        = ChoosePrintOutput(ChosenPort(m_output), int(m_printers.size()), m_baud->currentText().toInt());
    const TransferTexts& texts = TransferTextsFor(Locale::Language());
    const TransferReport report {
        {},
        [this, &texts, &output](const QString& message) {
            if (message != texts.openFail) {
                QMessageBox::information(this, QString(), message);
                return;
            }
            // A short tip at the pointer; with the reason it stays long enough to be read.
            const QString reason = output.line->OpenError();
            m_lastTip = reason.isEmpty() ? message : message + u'\n' + reason;
            QToolTip::showText(QCursor::pos(), m_lastTip, this, {},
                reason.isEmpty() ? kTipMilliseconds : kReasonTipMilliseconds);
        },
        {},
        [this](const QStringList& lines) { return AskGoOnDespiteUnprintable(this, lines); },
    };
    m_lastTip.clear();
    m_print->setEnabled(false);
    const bool printed = RunDirectPrint(
        m_doc, *output.line, output.usb, { CodePage(), m_pictures->isChecked() },
        [this](int ms) { WaitPumping(ms, this); }, report, texts);
    m_print->setEnabled(true);
    // A print that went out says so, at the button, as a failure does.
    if (printed) {
        m_lastTip = texts.succeed;
        QToolTip::showText(
            m_print->mapToGlobal(m_print->rect().center()), m_lastTip, m_print, {}, kTipMilliseconds);
    }
    return printed;
}
