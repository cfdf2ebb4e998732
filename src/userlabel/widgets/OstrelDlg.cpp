#include "userlabel/widgets/OstrelDlg.h"

#include "comm/ScaleLineFactory.h"
#include "comm/widgets/PortComboBox.h"
#include "userlabel/UserLabelDownload.h"
#include "userlabel/UserLabelSettings.h"
#include "userlabel/widgets/LabelPreview.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kMaxPorts = 255;
constexpr int kColumns = 3;

const UserLabelTexts& Texts()
{
    return UserLabelTextsFor(Locale::Language());
}

// The transfer pauses without painting, as the program always has.
void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

COstrelDlg::COstrelDlg(
    UserLabel label, std::vector<SerialPortInfo> ports, QSettings& profile, QWidget* parent)
    : QDialog(parent)
    , m_label(std::move(label))
    , m_ports(std::move(ports))
    , m_profile(profile)
    , m_port(new QComboBox)
    , m_baud(new QComboBox)
    , m_download(new QPushButton(Texts().download))
    , m_status(new QLabel)
    , m_preview(new CLabelPreview(m_label.Doc()))
{
    setWindowTitle(m_label.Title().isEmpty() ? kUserLabelProfileName : m_label.Title());
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    const UserLabelSettings settings = UserLabelSettings::Load(m_profile);
    FillPortList(m_port, SerialPortItems(m_ports, kMaxPorts));
    SelectPort(m_port, settings.port, settings.portPath);
    m_baud->addItems(UserLabelBaudRates());
    m_baud->setCurrentIndex(std::clamp(settings.baud, 0, int(UserLabelBaudRates().size()) - 1));

    // Room for the longest status, so that none is cut off.
    const UserLabelTexts& texts = Texts();
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(
        texts.labelDownload + texts.succeed + u',' + texts.pictureDownload + texts.succeed));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(UiText("ostrel.port")));
    top->addWidget(m_port, 1);
    top->addWidget(new QLabel(UiText("ostrel.baud")));
    top->addWidget(m_baud);
    top->addWidget(m_download);
    top->addWidget(m_status, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    AddFields();
    layout->addWidget(m_preview, 1);

    // The About command, which the window's system menu held, is in its context menu.
    auto* about = new QAction(Texts().about, this);
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QString(Texts().about).remove(QStringLiteral("(&A)")).remove(u'.'),
            UiText("ostrel.aboutText"));
    });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_download, &QPushButton::clicked, this, &COstrelDlg::Download);
}

COstrelDlg::~COstrelDlg() = default;

void COstrelDlg::AddFields()
{
    const std::vector<TemplateField> fields = m_label.Fields();
    if (fields.empty())
        return;
    auto* grid = new QGridLayout;
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnStretch(column, 1);
    for (size_t k = 0; k < fields.size(); ++k) {
        const TemplateField& field = fields[k];
        const int row = int(k) / kColumns * 2;
        const int column = int(k) % kColumns;
        auto* caption = new QLabel(field.name);
        auto* editor = new QLineEdit(field.value);
        editor->setToolTip(field.description);
        caption->setBuddy(editor);
        grid->addWidget(caption, row, column);
        if (field.picture) {
            auto* box = new QHBoxLayout;
            box->setSpacing(2);
            auto* browse = new QToolButton;
            browse->setText(QStringLiteral("..."));
            box->addWidget(editor, 1);
            box->addWidget(browse);
            grid->addLayout(box, row + 1, column);
            connect(browse, &QToolButton::clicked, this, [this, index = field.object] { Browse(index); });
        } else {
            grid->addWidget(editor, row + 1, column);
        }
        connect(editor, &QLineEdit::textEdited, this,
            [this, index = field.object](const QString& text) { Apply(index, text, false); });
        m_fields[field.object] = { caption, editor };
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
}

QString COstrelDlg::Status() const
{
    return m_status->text();
}

QLineEdit* COstrelDlg::FieldEditor(int object) const
{
    const auto field = m_fields.find(object);
    return field == m_fields.end() ? nullptr : field->second.editor;
}

QLabel* COstrelDlg::FieldCaption(int object) const
{
    const auto field = m_fields.find(object);
    return field == m_fields.end() ? nullptr : field->second.caption;
}

void COstrelDlg::Apply(int object, const QString& text, bool chosen)
{
    const Result applied = m_label.SetField(object, text);
    if (applied.ok && !m_fieldMessage.isEmpty() && m_status->text() == m_fieldMessage)
        m_status->clear();
    // A path on its way to a file passes through folders: only a file that does not load is
    // worth a word.
    if (!applied.ok && !applied.message.isEmpty() && (chosen || QFileInfo(text).isFile())) {
        if (chosen) {
            QMessageBox::information(this, QString(), applied.message);
        } else {
            m_fieldMessage = applied.message;
            m_status->setText(applied.message);
        }
    }
    m_preview->LabelChanged();
}

void COstrelDlg::Browse(int object)
{
    QLineEdit* editor = FieldEditor(object);
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), QFileInfo(editor->text()).path(), QStringLiteral("BMP Files (*.BMP *.bmp)"));
    if (!path.isEmpty())
        ChoosePicture(object, path);
}

void COstrelDlg::ChoosePicture(int object, const QString& path)
{
    if (QLineEdit* editor = FieldEditor(object))
        editor->setText(path);
    Apply(object, path, true);
}

void COstrelDlg::Download()
{
    m_download->setEnabled(false);
    // An entry of the list, or a port typed in the box: a device path or a device server.
    const PortPick pick = ChosenPort(m_port);
    const std::unique_ptr<ScaleLine> opened = MakeScaleLine(pick.port, m_baud->currentText().toInt());
    ScaleLine& line = *opened;
    const TransferReport report {
        [this](const QString& status) {
            m_status->setText(status);
            m_status->repaint();
        },
        [this](const QString& message) { QMessageBox::information(this, QString(), message); },
        [this, &pick] {
            UserLabelSettings::SavePortAndBaud(m_profile, pick.item >= 0 ? pick.item : m_port->currentIndex(),
                m_baud->currentIndex(), pick.typed);
        },
        {},
    };
    RunUserLabelDownload(m_label.Doc(), m_label.CodePage(), line, Sleep, report, Texts());
    // The download keeps the pictures it compiled in the label.
    m_preview->LabelChanged();
    // Clicks made while the transfer held the window are taken while the button is still off.
    QApplication::processEvents();
    m_download->setEnabled(true);
}
