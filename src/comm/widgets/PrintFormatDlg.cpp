#include "comm/widgets/PrintFormatDlg.h"

#include "comm/SerialScaleLine.h"
#include "comm/widgets/PortComboBox.h"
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
    FillPortList(m_output, BuildPrintPortList(m_printers, m_ports));
    m_output->setCurrentIndex(std::min(RememberedPrintItem(int(m_printers.size())), m_output->count() - 1));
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
    const int usbCount = int(m_printers.size());
    const int item = m_output->currentIndex();
    RememberPrintItem(item, usbCount);
    const bool usb = item < usbCount;
    std::unique_ptr<ScaleLine> output;
    if (usb)
        output = std::make_unique<UsbPrinterLine>(m_printers[size_t(item)].devicePath);
    else
        output = std::make_unique<SerialScaleLine>(
            PortDevicePath(m_ports, item - usbCount), m_baud->currentText().toInt());
    const TransferTexts& texts = TransferTextsFor(Locale::Language());
    const TransferReport report {
        {},
        [this, &texts](const QString& message) {
            if (message == texts.openFail) // a short tip at the pointer
                QToolTip::showText(QCursor::pos(), message, this, {}, kTipMilliseconds);
            else
                QMessageBox::information(this, QString(), message);
        },
        {},
    };
    m_print->setEnabled(false);
    const bool printed = RunDirectPrint(
        m_doc, *output, usb, { CodePage(), m_pictures->isChecked() },
        [this](int ms) { WaitPumping(ms, this); }, report, texts);
    m_print->setEnabled(true);
    return printed;
}
