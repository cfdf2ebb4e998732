/*
 * Builds the download dialog and turns its choices into a run of RunLabelDownload or RunSetTime.
 * Each run goes the same way: the buttons are disabled, ChosenLine reads the port box and makes
 * the line, and Report supplies the callbacks through which the run shows its status, asks
 * questions and has the port remembered. The three globals carry the port and baud choice from one
 * dialog to the next; they are read in the constructor and changed when a run reports its port
 * opened.
 */
#include "comm/widgets/DownloadFormat.h"

#include "printer/PrinterProfile.h"

#include "comm/OpenFailReason.h"
#include "comm/ScaleLineFactory.h"
#include "comm/widgets/PortComboBox.h"
#include "comm/widgets/UnprintableQuestion.h"
#include "comm/widgets/WaitPumping.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// 9600, the fourth rate of the list.
int g_nPortIndex = 0;
int g_nBaudIndex = 3;
QString g_strPortPath;

namespace {

// g_nBaudIndex holds a position in this list, so a rate added anywhere but at the end changes what
// a remembered index means.
const QStringList kBaudRates = { "1200", "2400", "4800", "9600", "19200", "38400", "56000", "115200" };
constexpr int kMaxDownloadPorts = 255;

const TransferTexts& Texts()
{
    // Looked up at each call, so the texts follow the language set at that moment.
    return TransferTextsFor(Locale::Language());
}

QString PfFormat(int labelIndex)
{
    // Slots count from 0 and their keys from PF5: index 0 gives 5, index 9 gives 14.
    return UiText("downloadDialog.pfNumber").arg(labelIndex + 5);
}

} // namespace

CDownloadFormat::CDownloadFormat(CQuilletDoc& doc, std::vector<SerialPortInfo> ports, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_ports(std::move(ports))
    , m_port(new QComboBox)
    , m_baud(new QComboBox)
    , m_labelNumber(new QComboBox)
    , m_codePage(new QComboBox)
    , m_pfText(new QLabel)
    , m_status(new QLabel(Texts().state))
    , m_pictures(new QCheckBox(UiText("downloadDialog.pictures")))
    , m_formatFirst(new QCheckBox(UiText("downloadDialog.formatFirst")))
    , m_setTime(new QPushButton(UiText("downloadDialog.setTime")))
    , m_toggle(new QPushButton(QStringLiteral("<")))
    , m_download(new QPushButton(UiText("downloadDialog.download")))
    , m_fullOnly(new QWidget)
    , m_wait([this](int ms) { WaitPumping(ms, this); })
{
    setWindowTitle(UiText("downloadDialog.title"));

    FillPortList(m_port, SerialPortItems(m_ports, kMaxDownloadPorts));
    // Can be checked only after the list is filled. An index beyond the ports found now is set
    // back to 0 in the global itself, not just in the box.
    if (g_nPortIndex < 0 || g_nPortIndex >= m_port->count())
        g_nPortIndex = 0;
    SelectPort(m_port, g_nPortIndex, g_strPortPath);
    m_baud->addItems(kBaudRates);
    // Unlike the port index, a baud index out of range is corrected only for the box; the global
    // keeps its value.
    m_baud->setCurrentIndex(std::clamp(g_nBaudIndex, 0, int(kBaudRates.size()) - 1));
    for (int i = 0; i < 10; ++i)
        m_labelNumber->addItem(QStringLiteral("%1(PF%2)").arg(i + 1).arg(i + 5));
    // CodePage passes on the position, not the text, so the order of these entries matters.
    m_codePage->addItems(
        { UiText("downloadDialog.codePageDefault"), QStringLiteral("GBK"), QStringLiteral("BIG5") });
    m_pfText->setText(PfFormat(0));
    m_pfText->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    m_status->setWordWrap(true); // a failure's reason takes lines of its own under it
    // Can be ticked only when the document's printer has a built-in profile; Download checks the
    // enabled state again.
    m_formatFirst->setEnabled(ProfileOf(m_doc.m_paper.m_nPrinter).builtIn);
    m_pictures->setChecked(g_bPicturesChanged);
    m_toggle->setFixedWidth(28);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(UiText("downloadDialog.port")), 0, 0);
    grid->addWidget(m_port, 0, 1);
    grid->addWidget(new QLabel(UiText("downloadDialog.baud")), 1, 0);
    grid->addWidget(m_baud, 1, 1);
    grid->addWidget(new QLabel(UiText("downloadDialog.labelNumber")), 2, 0);
    grid->addWidget(m_labelNumber, 2, 1);
    grid->addWidget(m_pfText, 3, 0, 1, 2);
    grid->addWidget(m_pictures, 4, 0, 1, 2);
    grid->addWidget(m_status, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_setTime);
    buttons->addWidget(m_download);
    buttons->addWidget(m_toggle);
    grid->addLayout(buttons, 6, 0, 1, 2);

    // These controls sit in a widget of their own, so that ToggleCompact can hide them all with
    // one call.
    auto* full = new QGridLayout(m_fullOnly);
    full->setContentsMargins(0, 0, 0, 0);
    full->addWidget(new QLabel(UiText("downloadDialog.codePage")), 0, 0);
    full->addWidget(m_codePage, 0, 1);
    full->addWidget(m_formatFirst, 1, 0, 1, 2);
    full->setRowStretch(2, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_fullOnly);

    connect(m_labelNumber, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_pfText->setText(PfFormat(index)); });
    // Connected to clicked, not toggled: only the user's click brings up the warning, and the
    // setChecked(false) below does not start this handler again.
    connect(m_formatFirst, &QCheckBox::clicked, this, [this](bool checked) {
        if (!checked)
            return;
        QApplication::beep();
        if (QMessageBox::warning(this, QString(), UiText("downloadDialog.formatFirstWarning"),
                QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            m_formatFirst->setChecked(false);
    });
    connect(m_toggle, &QPushButton::clicked, this, &CDownloadFormat::ToggleCompact);
    connect(m_download, &QPushButton::clicked, this, &CDownloadFormat::Download);
    connect(m_setTime, &QPushButton::clicked, this, &CDownloadFormat::SetTime);
    // m_bCompact starts as false, so this one call flips it to true, hides the extra controls and
    // sets the button to ">".
    ToggleCompact(); // the dialog opens compact
}

QString CDownloadFormat::Status() const
{
    return m_status->text();
}

void CDownloadFormat::ToggleCompact()
{
    m_bCompact = !m_bCompact;
    m_fullOnly->setVisible(!m_bCompact);
    m_toggle->setText(m_bCompact ? QStringLiteral(">") : QStringLiteral("<"));
    // Lets the window shrink or grow to the controls now visible.
    adjustSize();
}

int CDownloadFormat::CodePage() const
{
    return LabelCodePageChoice(m_codePage->currentIndex(), Locale::Current());
}

std::unique_ptr<ScaleLine> CDownloadFormat::ChosenLine(PortPick& pick) const
{
    // The box is read once, and the caller gets the pick back, so the port that is remembered is
    // the one the line was made for.
    pick = ChosenPort(m_port);
    return MakeScaleLine(pick.port, m_baud->currentText().toInt());
}

TransferReport CDownloadFormat::Report(const PortPick& pick)
{
    // The callbacks are matched to TransferReport's members by position, so their order must
    // follow its declaration. pick is captured by copy and stays valid after the caller's variable
    // is gone.
    return {
        [this](const QString& status) { ShowStatus(status); },
        [this](const QString& message) { QMessageBox::information(this, QString(), message); },
        [this, pick] {
            // A typed port keeps the index of the entry shown before.
            g_nPortIndex = pick.item >= 0 ? pick.item : std::max(m_port->currentIndex(), 0);
            g_nBaudIndex = m_baud->currentIndex();
            g_strPortPath = pick.typed;
            emit portRemembered(g_nPortIndex, g_nBaudIndex);
            emit portPathRemembered(g_strPortPath);
        },
        [this](const QStringList& lines) { return AskGoOnDespiteUnprintable(this, lines); },
        [this](const QString& reason) { ShowStatus(StatusWithReason(m_status->text(), reason)); },
    };
}

void CDownloadFormat::ShowStatus(const QString& status)
{
    m_status->setText(status);
    // A window's layout does not make it taller for lines that wrap: the dialog grows itself,
    // once the layout has taken the new text.
    layout()->activate();
    // Only ever makes the dialog taller: at a height of 120, a text that needs 140 resizes it to
    // 140, while one that needs 100 leaves it alone.
    if (const int needed = heightForWidth(width()); needed > height())
        resize(width(), needed);
    // Paints at once instead of waiting for the event loop, which may not run again until the
    // transfer's next wait.
    m_status->repaint();
}

void CDownloadFormat::SetBusy(bool busy)
{
    // Both buttons are disabled together: a click handled while a run waits would otherwise start
    // a second run inside the first.
    m_download->setEnabled(!busy);
    m_setTime->setEnabled(!busy);
}

void CDownloadFormat::Download()
{
    SetBusy(true);
    PortPick pick;
    const std::unique_ptr<ScaleLine> line = ChosenLine(pick);
    // The choices are copied before the run starts, so changes made in the dialog meanwhile do not
    // affect it. A tick left in a disabled format box counts as not ticked.
    const DownloadRequest request { m_labelNumber->currentIndex(), CodePage(), m_pictures->isChecked(),
        m_formatFirst->isEnabled() && m_formatFirst->isChecked() };
    // The run borrows the line by reference; the unique_ptr keeps it alive until this method
    // returns.
    RunLabelDownload(m_doc, *line, request, m_wait, Report(pick), Texts());
    SetBusy(false);
}

void CDownloadFormat::SetTime()
{
    SetBusy(true);
    PortPick pick;
    const std::unique_ptr<ScaleLine> line = ChosenLine(pick);
    TransferReport report = Report(pick);
    // Remembered while the program runs, not written to the settings here.
    report.portOpened = [this, pick] {
        // The baud index is left as it was and neither signal is emitted, unlike in the callback
        // from Report that this one replaces.
        g_nPortIndex = pick.item >= 0 ? pick.item : std::max(m_port->currentIndex(), 0);
        g_strPortPath = pick.typed;
    };
    RunSetTime(*line, QDateTime::currentDateTime(), m_wait, report, Texts());
    SetBusy(false);
}
