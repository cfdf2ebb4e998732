#include "editor/widgets/MainFrame.h"

#include "comm/PortDiscovery.h"
#include "comm/widgets/DownloadFormat.h"
#include "comm/widgets/PrintFormatDlg.h"
#include "comm/widgets/UnprintableQuestion.h"
#include "editor/ApplicationLook.h"
#include "editor/TemplateButtons.h"
#include "editor/widgets/PrinterPreviewDlg.h"
#include "editor/widgets/PropertyGrid.h"
#include "editor/widgets/PropertyPane.h"
#include "editor/widgets/QuilletView.h"
#include "editor/widgets/Ribbon.h"
#include "editor/widgets/RibbonIcons.h"
#include "label/Release.h"
#include "label/TemplateResources.h"
#include "printer/PrinterProfile.h"
#include "printer/ProgramExport.h"
#include "printer/Unprintable.h"
#include "userlabel/ReleaseProgram.h"
#include "variables/Locale.h"
#include "variables/UiText.h"
#include "variables/widgets/EditValueDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kFilter = QStringLiteral("Quillet Files (*.KLB *.KLT *.klb *.klt)");

// Each language's button shows the language's own name, whatever the window's language.
struct LanguageCommand
{
    const char* name;
    int language;
};

constexpr LanguageCommand kLanguages[] = {
    { "ID_BUTTON_CN", 2052 },
    { "ID_BUTTON_HK", 3076 },
    { "ID_BUTTON_EN", 1033 },
    { "ID_BUTTON_XIBANYA", 10 },
    { "ID_BUTTON_FAYU", 12 },
    { "ID_BUTTON_YIDALI", 16 },
    { "ID_BUTTON_DEYU", 7 },
};

// When the window is narrow, the panels used least collapse first and Insert last.
enum CollapseRank {
    kRankLanguage,
    kRankAlignment,
    kRankOperate,
    kRankMode,
    kRankClipboard,
    kRankTemplates = kRankClipboard,
    kRankInsert,
};

} // namespace

CMainFrame::CMainFrame(const QuilletSettings& settings, Restarter restarter, QWidget* parent)
    : QMainWindow(parent)
    , m_language(LanguageOfLocale(Locale::Current()))
    , m_bTemplateMode(settings.editMode == 1)
    , m_nLook(settings.applicationLook)
    , m_restarter(std::move(restarter))
    , m_ribbon(new Ribbon)
    , m_view(new CQuilletView(m_document))
    , m_looks(new QActionGroup(this))
    , m_languages(new QActionGroup(this))
{
    m_document.Doc().m_astrFonts = QFontDatabase::families();
    // The grid shows and reads yes and no in the window's language.
    m_document.Doc().m_strYes = GridText(38, m_language);
    m_document.Doc().m_strNo = GridText(50, m_language);
    m_properties = new PropertyPane(m_document, { m_language, m_bTemplateMode });
    setMenuWidget(m_ribbon);
    setCentralWidget(m_view);

    auto* dock = new QDockWidget(Text("IDS_1"), this);
    dock->setObjectName(QStringLiteral("PropertyPane"));
    dock->setWidget(m_properties);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({ dock }, { 320 }, Qt::Horizontal);

    BuildCommands();
    BuildStatusBar(settings.zoom);
    ApplyLook(m_nLook);
    setAcceptDrops(true);
    // The first window fits the screen it opens on, with room for the title bar and the frame.
    QSize size(1100, 700);
    if (const QScreen* shown = screen(); shown && !shown->availableGeometry().isEmpty())
        size = size.boundedTo(shown->availableGeometry().size() - QSize(8, 40));
    resize(size);
    // The window opens where and as large as it was closed, with its panes as they were.
    if (!settings.windowGeometry.isEmpty())
        restoreGeometry(settings.windowGeometry);
    if (!settings.windowState.isEmpty())
        restoreState(settings.windowState);

    connect(m_view, &CQuilletView::deleteRequested, this, &CMainFrame::DeleteSelected);
    connect(m_view, &CQuilletView::contextMenuRequested, this, &CMainFrame::ShowContextMenu);
    connect(&m_document, &LabelDocument::filePathChanged, this, &CMainFrame::UpdateTitle);
    connect(&m_document, &LabelDocument::modifiedChanged, this, &QWidget::setWindowModified);
    for (auto signal : { &LabelDocument::changed, &LabelDocument::selectionChanged, &LabelDocument::replaced,
             &LabelDocument::copyListChanged })
        connect(&m_document, signal, this, &CMainFrame::UpdateCommands);
    connect(&m_document, &LabelDocument::filePathChanged, this, &CMainFrame::UpdateCommands);
    UpdateTitle();
    setWindowModified(m_document.IsModified());
    UpdateCommands();
}

QAction* CMainFrame::AddAction(const QString& name, const QString& text, const QIcon& icon)
{
    auto* action = new QAction(icon, text, this);
    action->setObjectName(name);
    // The tooltip says what the command does; the button already shows its name.
    if (const std::string tip = "tip." + name.toStdString(); HasUiText(tip))
        action->setToolTip(UiText(tip, m_language));
    return action;
}

QAction* CMainFrame::AddCommand(const char* name, QStyle::StandardPixmap fallback)
{
    QIcon icon = RibbonIcon(name);
    if (icon.isNull())
        icon = style()->standardIcon(fallback);
    return AddAction(QLatin1String(name), Text(name), icon);
}

QString CMainFrame::Text(std::string_view id) const
{
    return UiText(std::string("quillet.").append(id), m_language);
}

QAction* CMainFrame::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void CMainFrame::BuildCommands()
{
    QAction* newLabel = AddCommand("ID_FILE_NEW", QStyle::SP_FileIcon);
    newLabel->setShortcut(Qt::CTRL | Qt::Key_N);
    connect(newLabel, &QAction::triggered, this, &CMainFrame::NewLabel);
    QAction* open = AddCommand("ID_FILE_OPEN", QStyle::SP_DialogOpenButton);
    open->setShortcut(Qt::CTRL | Qt::Key_O);
    connect(open, &QAction::triggered, this, [this] {
        if (!MaybeSave())
            return;
        const QString path = QFileDialog::getOpenFileName(this, Text("IDS_OPEN"), QString(), kFilter);
        if (!path.isEmpty())
            OpenFile(path);
    });
    QAction* save = AddCommand("ID_FILE_SAVE", QStyle::SP_DialogSaveButton);
    save->setShortcut(Qt::CTRL | Qt::Key_S);
    connect(save, &QAction::triggered, this, &CMainFrame::Save);
    QAction* saveAs = AddCommand("ID_FILE_SAVE_AS");
    connect(saveAs, &QAction::triggered, this, &CMainFrame::SaveAs);
    QAction* exportProgram = AddCommand("ID_BUTTON_EXPORT");
    connect(exportProgram, &QAction::triggered, this, &CMainFrame::Export);
    QAction* exit = AddCommand("ID_APP_EXIT");
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QAction* about = AddCommand("ID_APP_ABOUT");
    connect(about, &QAction::triggered, this,
        [this] { QMessageBox::about(this, QStringLiteral("Quillet"), QStringLiteral("Quillet,1.3")); });

    auto* menu = new QMenu(this);
    menu->addActions({ newLabel, open, save, saveAs, exportProgram });
    m_recent = menu->addMenu(Text("IDS_RECENT"));
    UpdateRecentMenu();
    QMenu* styles = menu->addMenu(Text("MENU_STYLE"));
    for (const ApplicationLook& look : ApplicationLooks()) {
        QAction* action = AddAction(QStringLiteral("ID_VIEW_APPLOOK_%1").arg(look.id), Text(look.name));
        action->setCheckable(true);
        action->setData(look.id);
        m_looks->addAction(action);
        styles->addAction(action);
        connect(action, &QAction::triggered, this, [this, id = look.id] { ApplyLook(id); });
    }
    menu->addAction(about);
    if (m_language == UiLanguage::SimplifiedChinese)
        menu->addAction(AddCommand("ID_BUTTON_HELP")); // shown by the Chinese ribbon only; no action
    menu->addSeparator();
    menu->addAction(exit);
    m_ribbon->SetApplicationMenu(Text("MENU_FILE"), menu);
    // Undo and Redo, in the quick-access bar and the File menu.
    QAction* undo = AddCommand("ID_EDIT_UNDO", QStyle::SP_ArrowBack);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, &m_document, &LabelDocument::Undo);
    QAction* redo = AddCommand("ID_EDIT_REDO", QStyle::SP_ArrowForward);
    redo->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    connect(redo, &QAction::triggered, &m_document, &LabelDocument::Redo);
    connect(&m_document.UndoHistory(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&m_document.UndoHistory(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    menu->insertSeparator(m_recent->menuAction());
    menu->insertActions(m_recent->menuAction(), { undo, redo });
    for (QAction* quick : { newLabel, open, save, undo, redo })
        m_ribbon->AddQuickAccess(quick);
    addActions({ newLabel, open, save, undo, redo });

    // Zoom of the label view: Ctrl++ (or Ctrl+=), Ctrl+- and Ctrl+0 for 100 %.
    auto* zoomIn = new QAction(this);
    zoomIn->setShortcuts({ QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    connect(zoomIn, &QAction::triggered, m_view, &CQuilletView::ZoomIn);
    auto* zoomOut = new QAction(this);
    zoomOut->setShortcuts({ QKeySequence::ZoomOut });
    connect(zoomOut, &QAction::triggered, m_view, &CQuilletView::ZoomOut);
    auto* zoomReset = new QAction(this);
    zoomReset->setShortcut(Qt::CTRL | Qt::Key_0);
    connect(zoomReset, &QAction::triggered, this, [this] { m_view->SetZoom(100); });
    addActions({ zoomIn, zoomOut, zoomReset });

    // Both categories are titled "Home"; the one of the other mode stays empty and hidden.
    const int normal = m_ribbon->AddCategory(Text("CATEGORY_HOME"));
    const int templates = m_ribbon->AddCategory(Text("CATEGORY_HOME"));
    const int category = m_bTemplateMode ? templates : normal;
    if (m_bTemplateMode) {
        BuildTemplatePanels(category);
    } else {
        BuildClipboardPanel(category);
        BuildInsertPanel(category);
        BuildAlignmentPanel(category);
    }

    // Some languages name the template mode's Operate and Mode panels apart.
    RibbonPanel* operate
        = m_ribbon->AddPanel(category, Text(m_bTemplateMode ? "PANEL_OPERATE_TEMPLATE" : "PANEL_OPERATE"));
    operate->SetCollapseRank(kRankOperate);
    QAction* download = AddCommand("ID_BUTTON_DOWNLOAD", QStyle::SP_ArrowDown);
    connect(download, &QAction::triggered, this, &CMainFrame::Download);
    operate->AddButton(download);
    QAction* print = AddCommand("ID_BUTTON_PRINT", QStyle::SP_DialogApplyButton);
    connect(print, &QAction::triggered, this, &CMainFrame::Print);
    operate->AddButton(print);
    QAction* preview = AddCommand("ID_BUTTON_PRINTERPREVIEW", QStyle::SP_FileDialogContentsView);
    connect(preview, &QAction::triggered, this, &CMainFrame::PrinterPreview);
    operate->AddButton(preview);
    // Variable edit in normal mode, Release in template mode (its window comes with the release
    // of templates).
    if (m_bTemplateMode) {
        QAction* release = AddCommand("ID_BUTTON_RELEASE", QStyle::SP_DriveFDIcon);
        connect(release, &QAction::triggered, this, &CMainFrame::Release);
        operate->AddButton(release);
    } else {
        QAction* values = AddCommand("ID_BUTTON_EDITVALUE", QStyle::SP_FileDialogDetailedView);
        connect(values, &QAction::triggered, this, &CMainFrame::EditValues);
        operate->AddButton(values);
    }

    RibbonPanel* languages = m_ribbon->AddPanel(category, Text("PANEL_LANGUAGE"));
    languages->SetCollapseRank(kRankLanguage);
    for (const LanguageCommand& l : kLanguages) {
        QAction* action = AddAction(QLatin1String(l.name), Text(l.name), RibbonIcon("LANGUAGE"));
        action->setCheckable(true);
        action->setData(l.language);
        // In the button's own language, for a user who cannot read the window's.
        action->setToolTip(UiText("tip.language", LanguageOfLocale(l.language)));
        m_languages->addAction(action);
        connect(
            action, &QAction::triggered, this, [this, language = l.language] { SwitchLanguage(language); });
        languages->AddSmallButton(action);
    }
    MarkCurrentLanguage();

    QAction* mode = m_bTemplateMode ? AddCommand("ID_BUTTON_EMODE", QStyle::SP_BrowserReload)
                                    : AddCommand("ID_BUTTON_TMODE", QStyle::SP_BrowserReload);
    connect(mode, &QAction::triggered, this, [this] { SwitchMode(m_bTemplateMode ? 0 : 1); });
    RibbonPanel* modes
        = m_ribbon->AddPanel(category, Text(m_bTemplateMode ? "PANEL_MODE_TEMPLATE" : "PANEL_MODE"));
    modes->SetCollapseRank(kRankMode);
    modes->AddButton(mode);
    m_ribbon->ShowOnly(category);

    // F6 and Shift+F6 move the focus between the label view and the property pane.
    auto* nextPane = new QAction(this);
    nextPane->setShortcuts({ QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6) });
    connect(nextPane, &QAction::triggered, this, [this] {
        if (m_view->hasFocus())
            m_properties->Grid()->Tree()->setFocus(Qt::ShortcutFocusReason);
        else
            m_view->setFocus(Qt::ShortcutFocusReason);
    });
    addAction(nextPane);

    // Escape drops an armed insertion wherever the focus is; without one the key stays with
    // the focused control (an open editor of the property grid takes it first).
    auto* disarm = new QAction(this);
    disarm->setShortcut(Qt::Key_Escape);
    disarm->setEnabled(false);
    connect(disarm, &QAction::triggered, m_view, [this] { m_view->Arm(-1); });
    connect(m_view, &CQuilletView::armedChanged, disarm, &QAction::setEnabled);
    addAction(disarm);
}

void CMainFrame::BuildClipboardPanel(int category)
{
    QAction* paste = AddCommand("ID_EDIT_PASTE", QStyle::SP_DialogResetButton);
    paste->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert) });
    connect(paste, &QAction::triggered, &m_document, &LabelDocument::Paste);
    QAction* copy = AddCommand("ID_EDIT_COPY", QStyle::SP_FileLinkIcon);
    copy->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert) });
    connect(copy, &QAction::triggered, &m_document, &LabelDocument::Copy);
    QAction* selectAll = AddCommand("ID_EDIT_SELECT_ALL", QStyle::SP_DialogYesButton);
    selectAll->setShortcut(Qt::CTRL | Qt::Key_A);
    connect(selectAll, &QAction::triggered, &m_document, &LabelDocument::SelectAll);
    QAction* remove = AddCommand("ID_BUTTON_DELETE", QStyle::SP_TrashIcon);
    connect(remove, &QAction::triggered, this, &CMainFrame::DeleteSelected);
    RibbonPanel* panel = m_ribbon->AddPanel(category, Text("PANEL_CLIPBOARD"));
    panel->SetCollapseRank(kRankClipboard);
    panel->AddButton(paste);
    for (QAction* action : { copy, selectAll, remove })
        panel->AddSmallButton(action);
    addActions({ paste, copy, selectAll, remove });
}

void CMainFrame::BuildInsertPanel(int category)
{
    struct InsertCommand
    {
        const char* name;
        int kind;
        int codeType;
    };
    static constexpr InsertCommand kInserts[] = {
        { "ID_BUTTON_TEXT", KIND_TEXT, 0 },
        { "ID_BUTTON_BARCODE", KIND_BARCODE, 0 },
        { "ID_BUTTON_BARCODEPIC", KIND_BARCODE, kCodeTypeQr },
        { "ID_BUTTON_BAR", KIND_BAR, 0 },
        { "ID_BUTTON_PICTURE", KIND_PICTURE, 0 },
        { "ID_BUTTON_TEXTPIC", KIND_TEXTPIC, 0 },
        { "ID_BUTTON_BOX", KIND_BOX, 0 },
        { "ID_BUTTON_Eraser", KIND_ERASER, 0 },
        { "ID_BUTTON_REVERSE", KIND_REVERSE, 0 },
    };
    RibbonPanel* panel = m_ribbon->AddPanel(category, Text("PANEL_INSERT"));
    panel->SetCollapseRank(kRankInsert);
    for (const InsertCommand& insert : kInserts) {
        QAction* action = AddCommand(insert.name, QStyle::SP_FileDialogNewFolder);
        connect(
            action, &QAction::triggered, this, [this, insert] { m_view->Arm(insert.kind, insert.codeType); });
        // New texts and barcodes come ready-made from their buttons' drop-downs too.
        const std::string_view name(insert.name);
        QMenu* menu = nullptr;
        if (name == "ID_BUTTON_TEXT" || name == "ID_BUTTON_BARCODE") {
            menu = BuildPickMenu(name == "ID_BUTTON_TEXT" ? TextButtonMenu() : BarcodeButtonMenu());
            menu->setObjectName(QString::fromLatin1(insert.name) + QStringLiteral("_MENU"));
        }
        panel->AddButton(action, menu);
    }
}

QMenu* CMainFrame::BuildPickMenu(const ButtonMenu& content)
{
    // Menus take "&" for a mnemonic mark; the catalogue's texts mean the character.
    const auto plain = [](QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    const auto add = [this, plain](QMenu* menu, const MenuItem& item) {
        QAction* action = menu->addAction(plain(item.label));
        action->setData(item.command);
        connect(
            action, &QAction::triggered, this, [this, command = item.command] { m_view->ArmPick(command); });
    };
    auto* menu = new QMenu(this);
    QMenu* all = menu->addMenu(plain(content.allTitle));
    for (const GroupMenu& group : content.all) {
        QMenu* popup = all->addMenu(plain(group.title));
        for (const MenuItem& item : group.items)
            add(popup, item);
    }
    for (const MenuItem& item : content.quick)
        add(menu, item);
    return menu;
}

void CMainFrame::BuildAlignmentPanel(int category)
{
    struct AlignCommand
    {
        const char* name;
        CQuilletDoc::Align edge;
        QStyle::StandardPixmap icon;
    };
    static constexpr AlignCommand kAligns[] = {
        { "ID_BUTTON_TOTOP", CQuilletDoc::Align::Top, QStyle::SP_ArrowUp },
        { "ID_BUTTON_TOMIDDLE", CQuilletDoc::Align::Middle, QStyle::SP_ToolBarVerticalExtensionButton },
        { "ID_BUTTON_TOBOTTOM", CQuilletDoc::Align::Bottom, QStyle::SP_ArrowDown },
        { "ID_BUTTON_TOLEFT", CQuilletDoc::Align::Left, QStyle::SP_ArrowLeft },
        { "ID_BUTTON_TOCENTER", CQuilletDoc::Align::Center, QStyle::SP_ToolBarHorizontalExtensionButton },
        { "ID_BUTTON_TORIGHT", CQuilletDoc::Align::Right, QStyle::SP_ArrowRight },
    };
    RibbonPanel* panel = m_ribbon->AddPanel(category, Text("PANEL_ALIGNMENT"));
    panel->SetCollapseRank(kRankAlignment);
    for (const AlignCommand& align : kAligns) {
        QAction* action = AddCommand(align.name, align.icon);
        connect(
            action, &QAction::triggered, this, [this, edge = align.edge] { m_document.AlignSelected(edge); });
        panel->AddSmallButton(action);
    }
}

void CMainFrame::BuildTemplatePanels(int category)
{
    struct Group
    {
        const char* panel;
        TemplateKind kind;
    };
    static constexpr Group kGroups[] = {
        { "PANEL_WEIGHING", TemplateKind::Weighing },
        { "PANEL_COUNTING", TemplateKind::Counting },
        { "PANEL_PRICING", TemplateKind::Pricing },
    };
    for (const Group& g : kGroups) {
        RibbonPanel* panel = m_ribbon->AddPanel(category, Text(g.panel));
        panel->SetCollapseRank(kRankTemplates);
        for (const TemplateButton& button : TemplateButtons(m_language, g.kind)) {
            QAction* action = AddAction(button.name, button.text, RibbonIcon("TEMPLATE"));
            action->setData(button.id);
            action->setToolTip(UiText("tip.template", m_language));
            connect(action, &QAction::triggered, this,
                [this, resource = button.resource] { OpenBuiltInTemplate(resource); });
            panel->AddButton(action);
        }
    }
}

QString CMainFrame::TemplateFolder()
{
    // The working directory of a desktop program is arbitrary and often not writable.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("template"));
}

bool CMainFrame::OpenBuiltInTemplate(int resource)
{
    const BuiltInTemplate* t = FindBuiltInTemplate(resource);
    if (!t) {
        QMessageBox::warning(
            this, QStringLiteral("Quillet"), QStringLiteral("template %1: no such template").arg(resource));
        return false;
    }
    const QString path = QDir(TemplateFolder()).filePath(t->FileName());
    // A folder that cannot be made shows as the write's failure.
    QDir().mkpath(TemplateFolder());
    const Result written = PlaceBuiltInTemplate(resource, path);
    if (!written.ok) {
        QMessageBox::warning(this, QStringLiteral("Quillet"), written.message);
        return false;
    }
    // The label being edited gives way without a question.
    m_document.SetModified(false);
    return OpenFile(path);
}

void CMainFrame::Release()
{
    if (DocumentPath().isEmpty())
        return;
    const QString chosen = QFileDialog::getSaveFileName(this, Text("ID_BUTTON_RELEASE"),
        QStringLiteral("Ostrel"), QString(), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty())
        ReleaseTo(chosen);
}

bool CMainFrame::ReleaseTo(const QString& chosen)
{
    const QString target = ReleaseTargetPath(chosen);
    if (QFileInfo::exists(target)
        && QMessageBox::question(
               this, Text("IDS_65"), target + Text("IDS_64"), QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return false;
    // The program carries the template as it is saved: writing the document again in the
    // template form gives the bytes just saved to a .KLT file, and for a .KLB label the bytes
    // Save As would write to a .KLT file.
    if (!SaveTo(DocumentPath()))
        return false;
    const QByteArray carried = Document().Write(LabelForm::Template);
    const Result result = ReleaseProgram(carried, target, ReleaseTitle(target), Locale::Current());
    if (result.ok)
        QMessageBox::information(this, QString(), result.message);
    else
        QMessageBox::warning(this, QStringLiteral("Quillet"), result.message);
    return result.ok;
}

void CMainFrame::BuildStatusBar(int zoom)
{
    m_position = new QLabel;
    m_position->setMinimumWidth(m_position->fontMetrics().horizontalAdvance(
        Text("STATUS_POSITION").arg(8888).arg(8888).arg(888.8).arg(888.8)));
    statusBar()->addWidget(m_position);
    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (const int percent : CQuilletView::kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent);
    m_zoomBox->addItem(Text("ZOOM_FIT"), 0);
    statusBar()->addPermanentWidget(m_zoomBox);
    // A choice or a typed number ("150", "150 %") sets the zoom; "fit" the zoom that shows the
    // whole label.
    const auto apply = [this] {
        const int index = m_zoomBox->findText(m_zoomBox->currentText());
        if (index >= 0 && m_zoomBox->itemData(index).toInt() == 0) {
            m_view->SetZoom(m_view->FitZoom());
        } else {
            bool ok = false;
            const int percent = m_zoomBox->currentText().remove(QLatin1Char('%')).trimmed().toInt(&ok);
            if (ok)
                m_view->SetZoom(percent);
        }
        ShowZoom(m_view->Zoom());
    };
    connect(m_zoomBox, &QComboBox::activated, this, apply);
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, apply);
    connect(m_view, &CQuilletView::zoomChanged, this, [this](int percent) {
        ShowZoom(percent);
        QuilletSettings::SaveZoom(QuilletProfile(), percent);
    });
    connect(m_view, &CQuilletView::pointerMoved, this, [this](std::optional<QPoint> dots) {
        if (!dots) {
            m_position->clear();
            return;
        }
        const double perMm = m_document.Doc().m_paper.DotsPerMm();
        m_position->setText(Text("STATUS_POSITION")
                                .arg(dots->x())
                                .arg(dots->y())
                                .arg(dots->x() / perMm, 0, 'f', 1)
                                .arg(dots->y() / perMm, 0, 'f', 1));
    });
    m_view->SetZoom(zoom);
    ShowZoom(m_view->Zoom());
}

void CMainFrame::ShowZoom(int percent)
{
    const QSignalBlocker quiet(m_zoomBox);
    m_zoomBox->setEditText(QStringLiteral("%1 %").arg(percent));
}

void CMainFrame::ShowContextMenu(QPoint globalPosition)
{
    QMenu menu(this);
    for (const char* name : { "ID_EDIT_COPY", "ID_EDIT_PASTE", "ID_BUTTON_DELETE" }) {
        if (QAction* action = Action(QLatin1String(name)))
            menu.addAction(action);
    }
    if (!menu.isEmpty())
        menu.exec(globalPosition);
}

void CMainFrame::PrinterPreview()
{
    const UiLanguage language = Locale::Language();
    const QStringList unprintable
        = UnprintableLines(UnprintableObjects(m_document.Doc(), language), language);
    if (!unprintable.isEmpty() && !AskGoOnDespiteUnprintable(this, unprintable))
        return;
    CPrinterPreviewDlg dialog(m_document.Doc(), this);
    dialog.exec();
}

void CMainFrame::EditValues()
{
    CEditValueDlg dialog(this);
    // The preview shows the values the user set.
    if (dialog.exec() == QDialog::Accepted)
        m_view->viewport()->update();
}

void CMainFrame::DeleteSelected()
{
    if (m_document.CurrentObject() < 0)
        return;
    QApplication::beep();
    // The program's name for a title, as the other questions have: the question itself, too long
    // for a narrow box's title bar, showed cut.
    if (QMessageBox::warning(
            this, QStringLiteral("Quillet"), Text("IDS_34"), QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    m_document.DeleteSelected();
}

void CMainFrame::UpdateTitle()
{
    // "[*]" shows the modified mark while the window is marked modified.
    const QString& path = m_document.FilePath();
    setWindowTitle((path.isEmpty() ? Text("IDS_UNTITLED") : QFileInfo(path).fileName())
        + QStringLiteral("[*] - Quillet"));
}

void CMainFrame::UpdateCommands()
{
    auto enable = [this](const char* name, bool enabled) {
        if (QAction* action = Action(QLatin1String(name)))
            action->setEnabled(enabled);
    };
    enable("ID_FILE_NEW", !m_bTemplateMode);
    // The built-in printer prints through the scale only, and the tooltip says so.
    const bool printsHere = !ProfileOf(m_document.Doc().m_paper.m_nPrinter).builtIn;
    enable("ID_BUTTON_PRINT", printsHere);
    if (QAction* print = Action(QStringLiteral("ID_BUTTON_PRINT")))
        print->setToolTip(UiText(printsHere ? "tip.ID_BUTTON_PRINT" : "tip.printBuiltIn", m_language));
    enable("ID_BUTTON_RELEASE", !m_document.FilePath().isEmpty());
    const bool objectShown = m_document.HasCurrentObject();
    enable("ID_EDIT_COPY", objectShown);
    enable("ID_BUTTON_DELETE", objectShown);
    enable("ID_EDIT_PASTE", m_document.CanPaste());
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
        m_recent->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this, [this, path] {
                if (MaybeSave())
                    OpenFile(path);
            });
    }
    m_recent->setEnabled(!files.isEmpty());
}

bool CMainFrame::OpenFile(const QString& path)
{
    const Result result = m_document.Open(path);
    if (result.ok)
        RememberRecent(path);
    if (!result.ok)
        QMessageBox::warning(this, QStringLiteral("Quillet"), result.message);
    return result.ok;
}

void CMainFrame::NewLabel()
{
    if (m_bTemplateMode || !MaybeSave())
        return;
    m_document.NewLabel();
}

bool CMainFrame::SaveTo(const QString& path)
{
    const Result result = m_document.Save(path);
    if (!result.ok) {
        QMessageBox::warning(this, QStringLiteral("Quillet"), result.message);
        return false;
    }
    RememberRecent(path);
    return true;
}

bool CMainFrame::Save()
{
    return DocumentPath().isEmpty() ? SaveAs() : SaveTo(DocumentPath());
}

bool CMainFrame::SaveAs()
{
    QString path = QFileDialog::getSaveFileName(this, Text("IDS_SAVE_AS"), DocumentPath(), kFilter);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".KLB");
    return SaveTo(path);
}

bool CMainFrame::MaybeSave()
{
    if (!m_document.IsModified())
        return true;
    const QString name
        = DocumentPath().isEmpty() ? Text("IDS_UNTITLED") : QFileInfo(DocumentPath()).fileName();
    const auto answer = QMessageBox::question(this, QStringLiteral("Quillet"),
        Text("IDS_SAVE_CHANGES").arg(name), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::Discard || Save();
}

void CMainFrame::Export()
{
    QString selected;
    const QString proposed = QFileInfo(DocumentPath()).completeBaseName();
    const QString chosen = QFileDialog::getSaveFileName(this, Text("ID_BUTTON_EXPORT"), proposed,
        QStringLiteral("(*.txt);;(*.bin)"), &selected, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    ExportTo(ExportPath(chosen, selected == u"(*.bin)"));
}

void CMainFrame::ExportTo(const QString& path)
{
    if (QFileInfo::exists(path)
        && QMessageBox::question(this, Text("IDS_65"), path + Text("IDS_64")) != QMessageBox::Yes)
        return;
    const Result result = ExportProgram(m_document.Doc(), path, Locale::Current());
    if (result.ok)
        QMessageBox::information(this, QString(), result.message);
    else
        QMessageBox::warning(this, QStringLiteral("Quillet"), result.message);
}

void CMainFrame::Download()
{
    CDownloadFormat dialog(m_document.Doc(), EnumerateSerialPorts(), this);
    connect(&dialog, &CDownloadFormat::portRemembered, this,
        [](int port, int baud) { QuilletSettings::SavePortAndBaud(QuilletProfile(), port, baud); });
    // A port typed instead of chosen is selected again at the next start.
    connect(&dialog, &CDownloadFormat::portPathRemembered, this,
        [](const QString& typed) { QuilletSettings::SavePortPath(QuilletProfile(), typed); });
    dialog.exec();
    m_view->LabelChanged(); // compiling recomputed the rectangles and pictures
}

void CMainFrame::Print()
{
    if (ProfileOf(m_document.Doc().m_paper.m_nPrinter).builtIn)
        return;
    CPrintFormatDlg dialog(m_document.Doc(), EnumerateUsbPrinters(), EnumerateSerialPorts(), this);
    dialog.exec();
    m_view->LabelChanged(); // compiling recomputed the rectangles and pictures
}

// A change of language or mode starts the program again with the label as saved, so unsaved
// changes are saved or dropped first, as the user answers.
void CMainFrame::SwitchLanguage(int language)
{
    if (LanguageOfLocale(language) == m_language || !MaybeSave()) {
        MarkCurrentLanguage();
        return;
    }
    QuilletSettings::SaveLanguage(QuilletProfile(), language);
    m_bRestart = true;
    close();
}

void CMainFrame::MarkCurrentLanguage()
{
    for (QAction* action : m_languages->actions())
        action->setChecked(LanguageOfLocale(action->data().toInt()) == m_language);
}

void CMainFrame::SwitchMode(int editMode)
{
    if (!MaybeSave())
        return;
    QuilletSettings::SaveEditMode(QuilletProfile(), editMode);
    m_bRestart = true;
    close();
}

void CMainFrame::ApplyLook(int look)
{
    const ApplicationLook& chosen = LookOfId(look);
    m_nLook = chosen.id;
    for (QAction* action : m_looks->actions())
        action->setChecked(action->data().toInt() == m_nLook);
    // Texts stay readable on every look's colours.
    m_ribbon->setPalette(LookPalette(chosen, QApplication::style()->standardPalette()));
    m_ribbon->setAutoFillBackground(true);
    QuilletSettings::SaveApplicationLook(QuilletProfile(), m_nLook);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bRestart) {
        // A change of language or mode: the user has saved or dropped the changes, and the
        // program starts again with the label as last saved.
        m_bRestart = false;
        m_document.SetModified(false);
        QuilletSettings::SaveWindow(QuilletProfile(), saveGeometry(), saveState());
        RestartWithDocument(m_restarter, QCoreApplication::applicationFilePath(), DocumentPath());
        event->accept();
        return;
    }
    if (!MaybeSave()) {
        event->ignore();
        return;
    }
    QuilletSettings::SaveWindow(QuilletProfile(), saveGeometry(), saveState());
    event->accept();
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
