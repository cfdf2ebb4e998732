#include "plu/widgets/DalvexDlg.h"

#include "variables/UiText.h"

#include "comm/OpenFailReason.h"
#include "comm/ScaleLineFactory.h"
#include "comm/widgets/PortComboBox.h"
#include "controls/widgets/ListCtrlEx.h"
#include "plu/PluColumns.h"
#include "plu/PluStrings.h"
#include "plu/TableImport.h"
#include "plu/Workbook.h"
#include "plu/widgets/ToolbarIcons.h"
#include "variables/Locale.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kLargestPort = 99;

struct LanguageCommand
{
    const char* name;
    const char* text;
    int language;
};

constexpr LanguageCommand kLanguages[] = {
    { "ID_LANGUAGE_20010", "简体中文", 2052 },
    { "ID_LANGUAGE_20011", "繁体中文", 3076 },
    { "ID_LANGUAGE_20012", "English", 1033 },
    { "ID_LANGUAGE_20013", "Español", 10 },
    { "ID_LANGUAGE_20014", "lingua italiana", 16 },
    { "ID_LANGUAGE_20015", "Français", 12 },
    { "ID_LANGUAGE_20016", "Deutsch", 7 },
};

} // namespace

CDalvexDlg::CDalvexDlg(
    const DalvexSettings& settings, std::vector<SerialPortInfo> ports, Restarter restarter, QWidget* parent)
    : QDialog(parent)
    , m_language(LanguageOfLocale(Locale::Current()))
    , m_ports(std::move(ports))
    , m_restarter(std::move(restarter))
    , m_nPluMode(settings.pluMode == 0 ? CPluTable::PRICING : CPluTable::COUNTING)
    , m_bLimits(false)
    , m_model(new PluTableModel(m_language, this))
    , m_toolbar(new QToolBar)
    , m_port(new QComboBox)
    , m_baud(new QComboBox)
    , m_codePage(new QComboBox)
    , m_status(new QLabel)
    , m_list(new CMFCListCtrlEx)
    , m_download(PluDownloadTexts(m_language))
{
    setWindowTitle(Text(IDS_CAPTION));
    setWindowIcon(DalvexIcon(DalvexPicture::Program));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    FillPortList(m_port, SerialPortItems(m_ports, kLargestPort));
    SelectPort(m_port, settings.port, settings.portPath);
    m_baud->addItems(DalvexBaudRates());
    m_baud->setCurrentIndex(std::clamp(settings.baud, 0, int(DalvexBaudRates().size()) - 1));
    m_codePage->addItems(DalvexCodePageChoices());
    m_codePage->setCurrentIndex(0);
    m_port->setMinimumWidth(160);
    m_status->setMinimumWidth(120);
    m_status->setWordWrap(true); // a failure's reason takes lines of its own under it

    // Tab goes on along the row, and the list's menu is in Chinese whatever the language.
    CMFCListCtrlEx::Options options;
    options.tabEditsNextCell = true;
    options.copyText = UiText("dalvex.listCopy", UiLanguage::SimplifiedChinese);
    options.copyRowText = UiText("dalvex.listCopyRow", UiLanguage::SimplifiedChinese);
    options.pasteText = UiText("dalvex.listPaste", UiLanguage::SimplifiedChinese);
    m_list->SetOptions(options);
    m_list->setModel(m_model);
    // A new layout or an import starts the list over, with the layout's column widths.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CDalvexDlg::SizeColumns);

    BuildToolbar();

    // The toolbar and the list follow the window's size; the boxes keep their places, and the
    // status takes the rest of their row.
    auto* boxes = new QGridLayout;
    boxes->addWidget(m_port, 0, 0);
    boxes->addWidget(m_baud, 0, 1);
    boxes->addWidget(m_codePage, 0, 2);
    boxes->addWidget(m_status, 0, 3);
    boxes->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(m_toolbar);
    layout->addLayout(boxes);
    layout->addWidget(m_list, 1);

    connect(&m_download, &CPluDownload::status, m_status, &QLabel::setText);
    connect(&m_download, &CPluDownload::reason, m_status,
        [this](const QString& reason) { m_status->setText(StatusWithReason(m_status->text(), reason)); });
    // Shown once the download's own work is done: a message box runs the event loop.
    connect(&m_download, &CPluDownload::message, this, &CDalvexDlg::Message, Qt::QueuedConnection);
    connect(&m_download, &CPluDownload::badRows, this, &CDalvexDlg::ShowBadRows, Qt::QueuedConnection);
    connect(&m_download, &CPluDownload::portOpened, this, [this] {
        const PortPick pick = ChosenPort(m_port);
        // A typed port keeps the index of the entry shown before.
        const int index = pick.item >= 0 ? pick.item : std::max(m_port->currentIndex(), 0);
        DalvexSettings::SavePortAndBaud(DalvexProfile(), index, m_baud->currentIndex(), pick.typed);
    });

    RebuildTable();
    if (settings.limits == 1)
        ToggleLimits();
    // Wide enough for every button of the toolbar, whatever the language's texts.
    const QMargins margins = layout->contentsMargins();
    const int toolbarWidth = m_toolbar->sizeHint().width() + margins.left() + margins.right();
    setMinimumWidth(toolbarWidth);
    resize(std::max(760, toolbarWidth), 520);
    // The window opens where and as large as it was closed.
    if (!settings.windowGeometry.isEmpty())
        restoreGeometry(settings.windowGeometry);
}

CDalvexDlg::~CDalvexDlg()
{
    // The list lets go of the table before the window's children go, the model among them.
    m_list->EndEdit(false);
    m_list->setModel(nullptr);
}

QString CDalvexDlg::Text(int id) const
{
    return PluText(id, m_language);
}

QAction* CDalvexDlg::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void CDalvexDlg::BuildToolbar()
{
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setMovable(false);
    auto add = [this](const char* name, int text, DalvexPicture picture, void (CDalvexDlg::*command)()) {
        auto* action = new QAction(DalvexIcon(picture), Text(text), this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, command);
        m_toolbar->addAction(action);
        return action;
    };
    add("ID_IMPORT", IDS_IMPORT, DalvexPicture::Import, &CDalvexDlg::ChooseImport);
    add("ID_EXPORT", IDS_EXPORT, DalvexPicture::Export, &CDalvexDlg::ChooseExport);
    add("ID_DOWNLOAD", IDS_DOWNLOAD, DalvexPicture::Download, &CDalvexDlg::Download);
    add("ID_NEW", IDS_NEW, DalvexPicture::New, &CDalvexDlg::NewTable);
    add("ID_ADD", IDS_ADD, DalvexPicture::Add, &CDalvexDlg::AddRow);
    add("ID_DELETE", IDS_DELETE, DalvexPicture::Delete, &CDalvexDlg::DeleteRow);

    auto* settingMenu = new QMenu(this);
    auto* modes = new QActionGroup(this);
    m_pricing = settingMenu->addAction(Text(IDS_PRICING), this, &CDalvexDlg::SetPricing);
    m_pricing->setObjectName(QStringLiteral("ID_PRICING"));
    m_counting = settingMenu->addAction(Text(IDS_COUNTING), this, &CDalvexDlg::SetCounting);
    m_counting->setObjectName(QStringLiteral("ID_COUNTING"));
    for (QAction* mode : { m_pricing, m_counting }) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    (m_nPluMode == CPluTable::PRICING ? m_pricing : m_counting)->setChecked(true);
    m_limits = settingMenu->addAction(Text(IDS_LIMITS), this, &CDalvexDlg::ToggleLimits);
    m_limits->setObjectName(QStringLiteral("ID_LIMITS"));
    m_limits->setCheckable(true);
    // A dialog window has no menu of its own here; the About box sits with the settings.
    settingMenu->addSeparator();
    settingMenu->addAction(Text(IDS_ABOUT), this,
        [this] { QMessageBox::about(this, QStringLiteral("Dalvex"), QStringLiteral("Dalvex 1.0")); });

    auto* languageMenu = new QMenu(this);
    for (const LanguageCommand& l : kLanguages) {
        QAction* action = languageMenu->addAction(
            QString::fromUtf8(l.text), this, [this, language = l.language] { SwitchLanguage(language); });
        action->setObjectName(QLatin1String(l.name));
    }

    auto addDropDown = [this](const char* name, int text, DalvexPicture picture, QMenu* menu) {
        auto* button = new QToolButton;
        button->setObjectName(QLatin1String(name));
        button->setText(Text(text));
        button->setIcon(DalvexIcon(picture));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_toolbar->addWidget(button);
    };
    addDropDown("ID_SETTING", IDS_SETTING, DalvexPicture::Setting, settingMenu);
    addDropDown("ID_LANGUAGE", IDS_LANGUAGE, DalvexPicture::Language, languageMenu);

    // Buttons of 70 x 55 pixels at least, wider where their text needs it.
    for (QToolButton* button : m_toolbar->findChildren<QToolButton*>())
        button->setMinimumSize(70, 55);
}

void CDalvexDlg::RebuildTable()
{
    m_model->ResetTable([this](CPluTable& table) { table.Rebuild(m_nPluMode, m_bLimits); });
}

void CDalvexDlg::SizeColumns()
{
    // The layout's width, or the header's text with its margins and the sort mark where the text
    // of this language needs more.
    const QHeaderView* header = m_list->horizontalHeader();
    const QStyle* style = header->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int mark = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    for (const PluColumn& c : PluColumns(Table().GetMode(), Table().HasLimits())) {
        const QString text = m_model->headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int needed = header->fontMetrics().horizontalAdvance(text) + 3 * margin + mark;
        m_list->setColumnWidth(c.column, std::max(c.width, needed));
    }
}

bool CDalvexDlg::MayDropRows()
{
    m_list->EndEdit(true);
    if (!Table().NotExported())
        return true;
    QApplication::beep();
    QMessageBox box(
        QMessageBox::Warning, QString(), Text(IDS_NOT_EXPORTED), QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void CDalvexDlg::NewTable()
{
    if (!MayDropRows())
        return;
    RebuildTable(); // the table still remembers whether rows wait for an export
}

void CDalvexDlg::AddRow()
{
    m_list->EndEdit(true);
    m_model->AppendNewRow();
}

void CDalvexDlg::DeleteRow()
{
    m_list->EndEdit(true);
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty()) {
        QMessageBox::information(this, QString(), Text(IDS_UNSELECTED));
        return;
    }
    m_model->DeleteRows(std::move(rows));
}

void CDalvexDlg::SetMode(CPluTable::Mode mode)
{
    m_list->EndEdit(true);
    (mode == CPluTable::PRICING ? m_pricing : m_counting)->setChecked(true);
    if (m_nPluMode == mode)
        return;
    m_nPluMode = mode;
    DalvexSettings::SavePluMode(DalvexProfile(), mode == CPluTable::PRICING ? 0 : 1);
    RebuildTable();
}

void CDalvexDlg::SetPricing()
{
    SetMode(CPluTable::PRICING);
}

void CDalvexDlg::SetCounting()
{
    SetMode(CPluTable::COUNTING);
}

void CDalvexDlg::ToggleLimits()
{
    m_list->EndEdit(true);
    m_bLimits = !m_bLimits;
    m_limits->setChecked(m_bLimits);
    DalvexSettings::SaveLimits(DalvexProfile(), m_bLimits ? 1 : 0);
    RebuildTable();
}

void CDalvexDlg::ChooseImport()
{
    const QString path = QFileDialog::getOpenFileName(this, Text(IDS_IMPORT), QString(),
        QStringLiteral("Excel Files (*.xls *.CSV *.xlsx *.csv *.XLS *.XLSX)"));
    if (!path.isEmpty() && QFileInfo::exists(path))
        ImportTable(path);
}

void CDalvexDlg::ImportTable(const QString& path)
{
    m_list->EndEdit(true);
    // The file is read whole into a table of its own: one that cannot be read leaves the rows as
    // they were. The import replaces the rows; whether rows wait for an export is kept.
    CPluTable read(m_nPluMode, m_bLimits);
    const Result result = ImportTableFile(path, read);
    if (!result.ok) {
        Message(result.message.isEmpty() ? kOpenFileFail : result.message);
        return;
    }
    m_model->ResetTable([&](CPluTable& table) { table.TakeRows(std::move(read)); });
    // The file decides the limits of a counting table, and a pricing table has none; the setting
    // follows.
    if (Table().HasLimits() != m_bLimits) {
        m_bLimits = Table().HasLimits();
        m_limits->setChecked(m_bLimits);
        DalvexSettings::SaveLimits(DalvexProfile(), m_bLimits ? 1 : 0);
    }
}

void CDalvexDlg::ChooseExport()
{
    const QString path = QFileDialog::getSaveFileName(this, Text(IDS_EXPORT), QString(),
        QStringLiteral("Excel Files (*.xls *.xlsx)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        ExportTable(path);
}

void CDalvexDlg::ExportTable(const QString& path)
{
    m_list->EndEdit(true);
    const ExportResult exported
        = ExportWorkbook(Table(), path, ColumnHeaders(Table(), m_language), m_language);
    if (!exported.Written()) {
        // Nothing was written: the rows still wait for an export.
        Message(UiText("dalvex.exportFailed", m_language).arg(path, exported.reason));
        return;
    }
    m_model->MarkExported();
    if (!exported.notes.isEmpty())
        Message(exported.notes.join(u'\n'));
}

void CDalvexDlg::Download()
{
    m_list->EndEdit(true); // the value being typed belongs to the table that is sent
    if (m_download.IsRunning())
        return;
    m_line = MakeScaleLine(ChosenPort(m_port).port, m_baud->currentText().toInt(), CComPort::DalvexChunk);
    m_download.Start(Table(), *m_line, TextCodePageOfChoice(m_codePage->currentIndex(), Locale::Current()));
}

QString CDalvexDlg::StatusText() const
{
    return m_status->text();
}

void CDalvexDlg::Message(const QString& text)
{
    QMessageBox::information(this, QString(), text);
}

void CDalvexDlg::ShowBadRows(const QStringList& lines)
{
    // The heading, then the rows as a list, so that a row the box wraps still reads as one. A
    // dozen rows fit any screen; beyond that, ten, how many more, and all of them in the details.
    constexpr qsizetype kLongList = 12;
    constexpr qsizetype kShownRows = 10;
    const QStringList rows = lines.mid(1);
    const bool cut = rows.size() > kLongList;
    QString items;
    for (const QString& row : rows.mid(0, cut ? kShownRows : -1))
        items += QStringLiteral("<li>") + row.toHtmlEscaped() + QStringLiteral("</li>");
    QString text = QStringLiteral("<p>%1</p><ul>%2</ul>").arg(lines.front().toHtmlEscaped(), items);
    if (cut) {
        text += QStringLiteral("<p>%1</p>")
                    .arg(UiText("pluDownload.moreLines", m_language)
                             .arg(rows.size() - kShownRows)
                             .toHtmlEscaped());
    }
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    if (cut)
        box.setDetailedText(rows.join(u'\n'));
    box.exec();
}

void CDalvexDlg::SwitchLanguage(int language)
{
    // The restart takes the rows with it: asked here, not again on closing.
    if (!MayDropRows())
        return;
    DalvexSettings::SaveLanguage(DalvexProfile(), language);
    m_bRestart = true;
    close();
}

void CDalvexDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closed, or gone with Escape: the window's place is kept for the next start.
void CDalvexDlg::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        DalvexSettings::SaveWindowGeometry(DalvexProfile(), saveGeometry());
    QDialog::hideEvent(event);
}

void CDalvexDlg::closeEvent(QCloseEvent* event)
{
    if (!m_bRestart && !MayDropRows()) {
        event->ignore();
        return;
    }
    if (m_bRestart) {
        m_bRestart = false;
        m_restarter(QCoreApplication::applicationFilePath(), {});
    }
    event->accept();
    QDialog::closeEvent(event);
}
