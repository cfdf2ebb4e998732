#include "plu/widgets/DalvexDlg.h"

#include "comm/SerialScaleLine.h"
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
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kLargestPort = 99;
const QColor kNewRowColour(240, 100, 100);
const QColor kRowColour(255, 255, 255);

// The list's sort type for a column's comparison.
int SortType(PluColumn::Sort sort)
{
    switch (sort) {
    case PluColumn::AS_REAL:
        return CMFCListCtrlEx::SORT_FLOAT;
    case PluColumn::AS_INTEGER:
        return CMFCListCtrlEx::SORT_INT;
    case PluColumn::AS_TEXT:
        break;
    }
    return CMFCListCtrlEx::SORT_TEXT;
}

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

CDalvexDlg::CDalvexDlg(const DalvexSettings& settings, std::vector<SerialPortInfo> ports, Restarter restarter, QWidget* parent)
    : QDialog(parent)
    , m_language(LanguageOfLocale(Locale::Current()))
    , m_ports(std::move(ports))
    , m_restarter(std::move(restarter))
    , m_nPluMode(settings.pluMode == 0 ? CPluTable::PRICING : CPluTable::COUNTING)
    , m_bLimits(false)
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

    FillPortList(m_port, BuildPortList(m_ports, kLargestPort));
    m_port->setCurrentIndex(std::clamp(settings.port, 0, std::max(0, m_port->count() - 1)));
    m_baud->addItems(DalvexBaudRates());
    m_baud->setCurrentIndex(std::clamp(settings.baud, 0, int(DalvexBaudRates().size()) - 1));
    m_codePage->addItems(DalvexCodePageChoices());
    m_codePage->setCurrentIndex(0);
    m_port->setMinimumWidth(160);
    m_status->setMinimumWidth(120);

    // Tab goes on along the row, and the list's menu is in Chinese whatever the language.
    CMFCListCtrlEx::Options options;
    options.tabEditsNextCell = true;
    options.copyText = QStringLiteral("复制");
    options.copyRowText = QStringLiteral("复制整行");
    options.pasteText = QStringLiteral("粘贴");
    m_list->SetOptions(options);
    connect(m_list, &CMFCListCtrlEx::cellChanged, this, &CDalvexDlg::OnCellChanged);
    connect(m_list, &CMFCListCtrlEx::columnClicked, this, &CDalvexDlg::OnSorted);

    BuildToolbar();

    // The toolbar and the list follow the window's size; the boxes keep their places.
    auto* boxes = new QGridLayout;
    boxes->addWidget(m_port, 0, 0);
    boxes->addWidget(m_baud, 0, 1);
    boxes->addWidget(m_codePage, 0, 2);
    boxes->addWidget(m_status, 0, 3);
    boxes->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(m_toolbar);
    layout->addLayout(boxes);
    layout->addWidget(m_list, 1);

    connect(&m_download, &CPluDownload::status, m_status, &QLabel::setText);
    // Shown once the download's own work is done: a message box runs the event loop.
    connect(&m_download, &CPluDownload::message, this, &CDalvexDlg::Message, Qt::QueuedConnection);
    connect(&m_download, &CPluDownload::portOpened, this,
        [this] { DalvexSettings::SavePortAndBaud(DalvexProfile(), m_port->currentIndex(), m_baud->currentIndex()); });

    RebuildTable();
    if (settings.limits == 1)
        ToggleLimits();
    resize(760, 520);
}

CDalvexDlg::~CDalvexDlg() = default;

QString CDalvexDlg::Text(int id) const { return PluText(id, m_language); }

QAction* CDalvexDlg::Action(const QString& name) const { return findChild<QAction*>(name); }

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
    settingMenu->addAction(Text(IDS_ABOUT), this, [this] {
        QMessageBox::about(this, QStringLiteral("Dalvex"), QStringLiteral("Dalvex 1.0"));
    });

    auto* languageMenu = new QMenu(this);
    for (const LanguageCommand& l : kLanguages) {
        QAction* action = languageMenu->addAction(QString::fromUtf8(l.text), this, [this, language = l.language] { SwitchLanguage(language); });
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

    // Buttons of 70 x 55 pixels.
    for (QToolButton* button : m_toolbar->findChildren<QToolButton*>())
        button->setFixedSize(70, 55);
}

void CDalvexDlg::RebuildTable()
{
    m_table.Rebuild(m_nPluMode, m_bLimits);
    ShowTable();
}

void CDalvexDlg::ShowTable()
{
    m_list->DeleteAllItems();
    m_list->RemoveAllCellEditors();
    m_keys.clear();
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    for (const PluColumn& c : PluColumns(m_table.GetMode(), m_table.HasLimits())) {
        m_list->InsertColumn(c.column, Text(c.header), c.width);
        if (c.sort != PluColumn::AS_TEXT) // a column without a sort type sorts as text
            m_list->SetColumnSortType(c.column, SortType(c.sort));
    }
    for (int row = 0; row < m_table.RowCount(); ++row)
        ShowRow(row);
}

void CDalvexDlg::ShowRow(int row)
{
    // Every row carries a key of its own as its item data; its colour is kept under that key, so
    // that the colour stays with the row when the list sorts or deletes rows.
    m_keys.insert(m_keys.begin() + row, m_nNextKey++);
    m_list->InsertItem(row, m_table.Cell(row, CPluTable::COL_NUMBER));
    m_list->SetItemData(row, m_keys[size_t(row)]);
    const int shown = m_table.ShownColumns();
    for (int column = 1; column < shown; ++column)
        m_list->SetItemText(row, column, m_table.Cell(row, column));
    // Columns 1 to 7 take text in both layouts; the pricing layout's last one is a check cell.
    for (int column = 1; column <= 7 && column < shown; ++column)
        m_list->SetCellEditor(row, column, CMFCListCtrlEx::CELL_EDIT);
    if (m_table.GetMode() == CPluTable::PRICING)
        m_list->SetCheckCell(row, CPluTable::COL_BY_QUANTITY, m_table.Cell(row, CPluTable::COL_BY_QUANTITY) == CPluTable::kTicked ? 1 : 0);
    ColourRow(row);
}

void CDalvexDlg::ColourRow(int row)
{
    // A row the download would skip shows in the new row's colour until it is complete.
    m_list->SetRowColor(int(m_keys[size_t(row)]), m_table.IsComplete(row) ? kRowColour : kNewRowColour);
}

void CDalvexDlg::OnCellChanged(int row, int column)
{
    const int before = m_table.RowCount();
    m_table.SetCell(row, column, m_list->GetItemText(row, column));
    ColourRow(row);
    for (int added = before; added < m_table.RowCount(); ++added)
        ShowRow(added);
}

void CDalvexDlg::OnSorted()
{
    // The list reordered its rows: the table and the keys take the same order.
    QHash<qint64, int> rowOfKey;
    for (int row = 0; row < int(m_keys.size()); ++row)
        rowOfKey.insert(m_keys[size_t(row)], row);
    std::vector<int> order;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        order.push_back(rowOfKey.value(m_list->GetItemData(row), -1));
    m_table.Reorder(order);
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_keys[size_t(row)] = m_list->GetItemData(row);
}

void CDalvexDlg::NewTable()
{
    m_list->EndEdit(true);
    if (m_table.NotExported()) {
        QApplication::beep();
        QMessageBox box(QMessageBox::Warning, QString(), Text(IDS_NOT_EXPORTED), QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    RebuildTable(); // the table still remembers whether rows wait for an export
}

void CDalvexDlg::AddRow()
{
    m_list->EndEdit(true);
    m_table.AppendNewRow();
    ShowRow(m_table.RowCount() - 1);
}

void CDalvexDlg::DeleteRow()
{
    m_list->EndEdit(true);
    const int row = m_list->GetSelectionMark();
    if (row < 0) {
        QMessageBox::information(this, QString(), Text(IDS_UNSELECTED));
        return;
    }
    m_table.DeleteRow(row);
    m_list->DeleteItem(row);
    m_keys.erase(m_keys.begin() + row);
    for (int r = row; r < m_list->GetItemCount(); ++r)
        m_list->SetItemText(r, CPluTable::COL_NUMBER, m_table.Cell(r, CPluTable::COL_NUMBER));
    // The table always ends with a new row: deleting it brings another.
    for (int added = m_list->GetItemCount(); added < m_table.RowCount(); ++added)
        ShowRow(added);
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

void CDalvexDlg::SetPricing() { SetMode(CPluTable::PRICING); }

void CDalvexDlg::SetCounting() { SetMode(CPluTable::COUNTING); }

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
    // The import replaces the rows; whether rows wait for an export is kept.
    m_table.Rebuild(m_nPluMode, m_bLimits);
    const ImportResult result = ImportTableFile(path, m_table);
    // The file decides the limits of a counting table, and a pricing table has none; the setting
    // follows.
    if (m_table.HasLimits() != m_bLimits) {
        m_bLimits = m_table.HasLimits();
        m_limits->setChecked(m_bLimits);
        DalvexSettings::SaveLimits(DalvexProfile(), m_bLimits ? 1 : 0);
    }
    ShowTable();
    if (!result.ok)
        Message(result.message.isEmpty() ? kOpenFileFail : result.message);
}

void CDalvexDlg::ChooseExport()
{
    const QString path = QFileDialog::getSaveFileName(this, Text(IDS_EXPORT), QString(), QStringLiteral("Excel Files (*.xls *.xlsx)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        ExportTable(path);
}

void CDalvexDlg::ExportTable(const QString& path)
{
    m_list->EndEdit(true);
    const QString written = ExportWorkbook(m_table, path, ColumnHeaders(m_table, m_language));
    if (written.isEmpty()) {
        // Nothing was written: the rows still wait for an export.
        Message(Text(IDS_FAIL) + QStringLiteral(": ") + path);
        return;
    }
    m_table.MarkExported();
}

void CDalvexDlg::Download()
{
    m_list->EndEdit(true); // the value being typed belongs to the table that is sent
    if (m_download.IsRunning())
        return;
    m_line = std::make_unique<SerialScaleLine>(PortDevicePath(m_ports, m_port->currentIndex()), m_baud->currentText().toInt());
    m_download.Start(m_table, *m_line, TextCodePageOfChoice(m_codePage->currentIndex(), Locale::Current()));
}

QString CDalvexDlg::StatusText() const { return m_status->text(); }

void CDalvexDlg::Message(const QString& text) { QMessageBox::information(this, QString(), text); }

void CDalvexDlg::SwitchLanguage(int language)
{
    m_list->EndEdit(true);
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

void CDalvexDlg::closeEvent(QCloseEvent* event)
{
    if (m_bRestart) {
        m_bRestart = false;
        m_restarter(QCoreApplication::applicationFilePath(), {});
    }
    event->accept();
    QDialog::closeEvent(event);
}
