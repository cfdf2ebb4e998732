#include "editor/widgets/MainFrame.h"

#include "comm/PortDiscovery.h"
#include "comm/widgets/DownloadFormat.h"
#include "comm/widgets/PrintFormatDlg.h"
#include "editor/widgets/QuilletView.h"
#include "editor/widgets/Ribbon.h"
#include "label/LabelDescription.h"
#include "printer/ProgramExport.h"
#include "variables/Locale.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("Quillet Files (*.KLB *.KLT *.klb *.klt)");

struct LanguageCommand
{
    const char* name;
    const char* text;
    int language;
};

constexpr LanguageCommand kLanguages[] = {
    { "ID_BUTTON_CN", "简体中文", 2052 },
    { "ID_BUTTON_HK", "正(繁)体中文", 3076 },
    { "ID_BUTTON_EN", "English", 1033 },
    { "ID_BUTTON_XIBANYA", "Español", 10 },
    { "ID_BUTTON_FAYU", "Français", 12 },
    { "ID_BUTTON_YIDALI", "italiana", 16 },
    { "ID_BUTTON_DEYU", "Deutsch", 7 },
};

struct LookCommand
{
    const char* text;
    int id;
    QRgb window;
    QRgb button;
};

constexpr LookCommand kLooks[] = {
    { "Office 2007 (Blue style)(&B)", 32946, 0xFFD5E4F2, 0xFFE3EDF8 },
    { "Office 2007 (Black style)(&L)", 32947, 0xFF4F4F4F, 0xFF6A6A6A },
    { "Office 2007 (Silver style)(&S)", 32948, 0xFFE9ECEF, 0xFFF3F4F6 },
    { "Office 2007 (Aqua green style)(&A)", 32949, 0xFFD6EEEA, 0xFFE5F4F1 },
    { "Windows 7(&D)", 32950, 0xFFF0F0F0, 0xFFFAFAFA },
};

} // namespace

CMainFrame::CMainFrame(const QuilletSettings& settings, Restarter restarter, QWidget* parent)
    : QMainWindow(parent)
    , m_bTemplateMode(settings.editMode == 1)
    , m_nLook(settings.applicationLook)
    , m_restarter(std::move(restarter))
    , m_ribbon(new Ribbon)
    , m_view(new CQuilletView(m_doc))
    , m_properties(new QTreeWidget)
    , m_description(new QLabel)
    , m_looks(new QActionGroup(this))
{
    m_doc.m_astrFonts = QFontDatabase::families();
    setMenuWidget(m_ribbon);
    setCentralWidget(m_view);

    m_properties->setColumnCount(2);
    m_properties->setHeaderLabels({ tr("Parameter"), tr("Value") });
    m_properties->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_description->setWordWrap(true);
    auto* pane = new QWidget;
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(m_properties, 1);
    paneLayout->addWidget(m_description);
    auto* dock = new QDockWidget(tr("Attribute"), this);
    dock->setObjectName(QStringLiteral("PropertyPane"));
    dock->setWidget(pane);
    addDockWidget(Qt::LeftDockWidgetArea, dock);

    BuildCommands();
    ApplyLook(m_nLook);
    setAcceptDrops(true);
    resize(1100, 700);
    Refresh();
}

QAction* CMainFrame::AddAction(const QString& name, const QString& text, const QIcon& icon)
{
    auto* action = new QAction(icon, text, this);
    action->setObjectName(name);
    return action;
}

QAction* CMainFrame::Action(const QString& name) const { return findChild<QAction*>(name); }

void CMainFrame::BuildCommands()
{
    QStyle* s = style();
    QAction* newLabel = AddAction(QStringLiteral("ID_FILE_NEW"), tr("New(&N)"), s->standardIcon(QStyle::SP_FileIcon));
    newLabel->setShortcut(QKeySequence::New);
    connect(newLabel, &QAction::triggered, this, &CMainFrame::NewLabel);
    QAction* open = AddAction(QStringLiteral("ID_FILE_OPEN"), tr("Open(&O)..."), s->standardIcon(QStyle::SP_DialogOpenButton));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        if (!MaybeSave())
            return;
        const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QString(), kFilter);
        if (!path.isEmpty())
            OpenFile(path);
    });
    QAction* save = AddAction(QStringLiteral("ID_FILE_SAVE"), tr("Save(&S)"), s->standardIcon(QStyle::SP_DialogSaveButton));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &CMainFrame::Save);
    QAction* saveAs = AddAction(QStringLiteral("ID_FILE_SAVE_AS"), tr("Save as(&A)..."));
    connect(saveAs, &QAction::triggered, this, &CMainFrame::SaveAs);
    QAction* exportProgram = AddAction(QStringLiteral("ID_BUTTON_EXPORT"), tr("Export"));
    connect(exportProgram, &QAction::triggered, this, &CMainFrame::Export);
    QAction* exit = AddAction(QStringLiteral("ID_APP_EXIT"), tr("Exit(&X)"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QAction* about = AddAction(QStringLiteral("ID_APP_ABOUT"), tr("About..."));
    connect(about, &QAction::triggered, this, [this] { QMessageBox::about(this, tr("About"), QStringLiteral("Quillet,1.3")); });

    auto* menu = new QMenu(this);
    menu->addActions({ newLabel, open, save, saveAs, exportProgram });
    m_recent = menu->addMenu(tr("Recent files"));
    UpdateRecentMenu();
    QMenu* styles = menu->addMenu(tr("Style"));
    for (const LookCommand& look : kLooks) {
        QAction* action = AddAction(QStringLiteral("ID_VIEW_APPLOOK_%1").arg(look.id), tr(look.text));
        action->setCheckable(true);
        action->setData(look.id);
        m_looks->addAction(action);
        styles->addAction(action);
        connect(action, &QAction::triggered, this, [this, id = look.id] { ApplyLook(id); });
    }
    menu->addAction(about);
    menu->addSeparator();
    menu->addAction(exit);
    m_ribbon->SetApplicationMenu(tr("File"), menu);
    for (QAction* quick : { newLabel, open, save })
        m_ribbon->AddQuickAccess(quick);

    QAction* download = AddAction(QStringLiteral("ID_BUTTON_DOWNLOAD"), tr("Download"), s->standardIcon(QStyle::SP_ArrowDown));
    connect(download, &QAction::triggered, this, &CMainFrame::Download);

    QAction* print = AddAction(QStringLiteral("ID_BUTTON_PRINT"), tr("Print"), s->standardIcon(QStyle::SP_DialogApplyButton));
    connect(print, &QAction::triggered, this, &CMainFrame::Print);

    const int normal = m_ribbon->AddCategory(tr("Home"));
    const int templates = m_ribbon->AddCategory(tr("Home"));
    for (int category : { normal, templates }) {
        RibbonPanel* operate = m_ribbon->AddPanel(category, tr("Operate"));
        operate->AddButton(download);
        operate->AddButton(print);
        RibbonPanel* languages = m_ribbon->AddPanel(category, tr("language"));
        for (const LanguageCommand& l : kLanguages) {
            QAction* action = Action(QLatin1String(l.name));
            if (!action) {
                action = AddAction(QLatin1String(l.name), QString::fromUtf8(l.text), s->standardIcon(QStyle::SP_ComputerIcon));
                connect(action, &QAction::triggered, this, [this, language = l.language] { SwitchLanguage(language); });
            }
            languages->AddButton(action);
        }
    }
    QAction* templateMode = AddAction(QStringLiteral("ID_BUTTON_TMODE"), tr("Template"), s->standardIcon(QStyle::SP_BrowserReload));
    connect(templateMode, &QAction::triggered, this, [this] { SwitchMode(1); });
    m_ribbon->AddPanel(normal, tr("Mode"))->AddButton(templateMode);
    QAction* normalMode = AddAction(QStringLiteral("ID_BUTTON_EMODE"), tr("Normal mode"), s->standardIcon(QStyle::SP_BrowserReload));
    connect(normalMode, &QAction::triggered, this, [this] { SwitchMode(0); });
    m_ribbon->AddPanel(templates, tr("Mode"))->AddButton(normalMode);
    m_ribbon->ShowOnly(m_bTemplateMode ? templates : normal);
    addActions({ newLabel, open, save });
}

void CMainFrame::Refresh()
{
    setWindowTitle((m_path.isEmpty() ? tr("Untitled") : QFileInfo(m_path).fileName()) + QStringLiteral(" - Quillet"));
    m_view->LabelChanged();
    m_properties->clear();
    const CPrintPaperType& paper = m_doc.m_paper;
    auto* label = new QTreeWidgetItem(m_properties, { tr("Label"),
        tr("%1 x %2 mm").arg(paper.m_nWidth / double(paper.DotsPerMm())).arg(paper.m_nHeight / double(paper.DotsPerMm())) });
    for (size_t i = 0; i < m_doc.m_objects.size(); ++i) {
        const QString description = DescribeObject(m_doc.m_objects[i], m_doc.m_bTemplate != 0);
        auto* item = new QTreeWidgetItem(label, { QStringLiteral("%1 %2").arg(i).arg(KindName(m_doc.m_objects[i].m_nKind)), description });
        item->setToolTip(1, description);
    }
    m_properties->expandAll();
    m_description->setText(DescribePaper(paper));
    UpdateCommands();
}

void CMainFrame::UpdateCommands()
{
    Action(QStringLiteral("ID_FILE_NEW"))->setEnabled(!m_bTemplateMode);
    // The built-in printer prints through the scale only.
    Action(QStringLiteral("ID_BUTTON_PRINT"))->setEnabled(m_doc.m_paper.m_nPrinter != 0);
}

void CMainFrame::RememberRecent(const QString& path)
{
    AddRecentFile(QuilletProfile(), path);
    UpdateRecentMenu();
}

void CMainFrame::UpdateRecentMenu()
{
    m_recent->clear();
    const QStringList files = RecentFiles(QuilletProfile());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        m_recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this, [this, path] {
            if (MaybeSave())
                OpenFile(path);
        });
    }
    m_recent->setEnabled(!files.isEmpty());
}

bool CMainFrame::OpenFile(const QString& path)
{
    const FileResult result = m_doc.Open(path);
    m_path = result.ok ? path : QString();
    if (result.ok)
        RememberRecent(path);
    if (!result.ok)
        QMessageBox::warning(this, QStringLiteral("Quillet"), result.message);
    Refresh();
    return result.ok;
}

void CMainFrame::NewLabel()
{
    if (m_bTemplateMode || !MaybeSave())
        return;
    m_doc.NewLabel();
    m_doc.m_bModified = false;
    m_path.clear();
    Refresh();
}

bool CMainFrame::SaveTo(const QString& path)
{
    const FileResult result = m_doc.Save(path);
    if (!result.ok) {
        QMessageBox::warning(this, QStringLiteral("Quillet"), result.message);
        return false;
    }
    m_path = path;
    RememberRecent(path);
    Refresh();
    return true;
}

bool CMainFrame::Save() { return m_path.isEmpty() ? SaveAs() : SaveTo(m_path); }

bool CMainFrame::SaveAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save as"), m_path, kFilter);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".KLB");
    return SaveTo(path);
}

bool CMainFrame::MaybeSave()
{
    if (!m_doc.m_bModified)
        return true;
    const auto answer = QMessageBox::question(this, QStringLiteral("Quillet"), tr("Save changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::Discard || Save();
}

void CMainFrame::Export()
{
    QString selected;
    const QString proposed = QFileInfo(m_path).completeBaseName();
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export"), proposed,
        QStringLiteral("(*.txt);;(*.bin)"), &selected, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    const QString path = ExportPath(chosen, selected == u"(*.bin)");
    if (QFileInfo::exists(path)
        && QMessageBox::question(this, tr("File cover"), tr("File already exists, whether or not covered?"))
            != QMessageBox::Yes)
        return;
    const ExportResult result = ExportProgram(m_doc, path, Locale::Current());
    if (result.ok)
        QMessageBox::information(this, QString(), result.message);
}

void CMainFrame::Download()
{
    CDownloadFormat dialog(m_doc, EnumerateSerialPorts(), this);
    dialog.exec();
    m_view->LabelChanged();
}

void CMainFrame::Print()
{
    if (m_doc.m_paper.m_nPrinter == 0)
        return;
    CPrintFormatDlg dialog(m_doc, EnumerateUsbPrinters(), EnumerateSerialPorts(), this);
    dialog.exec();
    m_view->LabelChanged();
}

void CMainFrame::SwitchLanguage(int language)
{
    QuilletSettings::SaveLanguage(QuilletProfile(), language);
    m_bRestart = true;
    close();
}

void CMainFrame::SwitchMode(int editMode)
{
    QuilletSettings::SaveEditMode(QuilletProfile(), editMode);
    m_bRestart = true;
    close();
}

void CMainFrame::ApplyLook(int look)
{
    const LookCommand* chosen = &kLooks[2]; // silver
    for (const LookCommand& l : kLooks) {
        if (l.id == look)
            chosen = &l;
    }
    m_nLook = chosen->id;
    for (QAction* action : m_looks->actions())
        action->setChecked(action->data().toInt() == m_nLook);
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(chosen->window));
    palette.setColor(QPalette::Button, QColor(chosen->button));
    const bool dark = qGray(chosen->window) < 128;
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::ButtonText, dark ? Qt::white : Qt::black);
    m_ribbon->setPalette(palette);
    m_ribbon->setAutoFillBackground(true);
    QuilletSettings::SaveApplicationLook(QuilletProfile(), m_nLook);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bRestart) {
        // A change of language or mode: unsaved changes are dropped without a question and the
        // program starts again with the label as last saved.
        m_bRestart = false;
        m_doc.m_bModified = false;
        RestartWithDocument(m_restarter, QCoreApplication::applicationFilePath(), m_path);
        event->accept();
        return;
    }
    if (MaybeSave())
        event->accept();
    else
        event->ignore();
}

namespace {
QString DroppedLabel(const QMimeData* data)
{
    if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().front().isLocalFile())
        return {};
    const QString path = data->urls().front().toLocalFile();
    return FormFromPath(path) ? path : QString();
}
} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedLabel(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QString path = DroppedLabel(event->mimeData());
    if (!path.isEmpty() && MaybeSave()) {
        OpenFile(path);
        event->acceptProposedAction();
    }
}
