#pragma once

#include "editor/EditorSettings.h"
#include "editor/LabelDocument.h"

#include "variables/Locale.h"
#include "variables/VariableMenus.h"

#include <QMainWindow>
#include <QStyle>

#include <string_view>

class CQuilletView;
class QAction;
class QComboBox;
class QLabel;
class QActionGroup;
class QDragEnterEvent;
class QDropEvent;
class PropertyPane;
class QMenu;
class Ribbon;

// Quillet's main window: the ribbon with its commands, the label view, and the property pane.
// The commands change the label through its LabelDocument; the view, the pane, the title and the
// commands' states follow the document's signals. Normal or template mode is fixed for the life
// of the window; changing it, or the language, writes the setting and starts the program again
// with the document.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    CMainFrame(const QuilletSettings& settings, Restarter restarter = DetachedRestarter(),
        QWidget* parent = nullptr);

    // Opens a label or template, telling the user when it cannot be read.
    bool OpenFile(const QString& path);
    void NewLabel();
    bool Save();
    bool SaveAs();
    void Export();
    // Writes the program to a path the Export dialog gave, asking before replacing a file, and
    // says how it went.
    void ExportTo(const QString& path);
    void Download();
    void Print();
    // Opens a built-in template (its resource number) from its file in the template folder,
    // writing the file first when it is missing; a file that is there is opened as it is.
    bool OpenBuiltInTemplate(int resource);
    // The folder the built-in templates are written to: "template" in the user's data folder.
    static QString TemplateFolder();
    void Release();
    // Release to a name the save dialog gave, asking before replacing a file; says how it went.
    bool ReleaseTo(const QString& chosen);
    void SwitchLanguage(int language);
    void MarkCurrentLanguage();
    void SwitchMode(int editMode);
    void ApplyLook(int look);

    CQuilletDoc& Document() { return m_document.Doc(); }
    LabelDocument& Label() { return m_document; }
    CQuilletView* View() const { return m_view; }
    const QString& DocumentPath() const { return m_document.FilePath(); }
    bool TemplateMode() const { return m_bTemplateMode; }
    QAction* Action(const QString& name) const;
    Ribbon* RibbonBar() const { return m_ribbon; }
    PropertyPane* Properties() const { return m_properties; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A .KLB or .KLT file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildCommands();
    void BuildClipboardPanel(int category);
    void BuildInsertPanel(int category);
    void BuildStatusBar(int zoom);
    void ShowZoom(int percent);
    void ShowContextMenu(QPoint globalPosition);
    QMenu* BuildPickMenu(const ButtonMenu& content);
    void BuildAlignmentPanel(int category);
    void BuildTemplatePanels(int category);
    void DeleteSelected();
    void EditValues();
    void PrinterPreview();
    void UpdateTitle();
    void UpdateCommands();
    bool SaveTo(const QString& path);
    bool MaybeSave();
    QAction* AddAction(const QString& name, const QString& text, const QIcon& icon = {});
    // A command named by its identifier, with its text in the window's language and its picture
    // (the style's fallback picture for commands without one of their own).
    QAction* AddCommand(const char* name, QStyle::StandardPixmap fallback = QStyle::SP_CustomBase);
    QString Text(std::string_view id) const;
    void RememberRecent(const QString& path);
    void UpdateRecentMenu();

    UiLanguage m_language;
    LabelDocument m_document;
    bool m_bTemplateMode;
    bool m_bRestart = false;
    int m_nLook;
    Restarter m_restarter;
    Ribbon* m_ribbon;
    CQuilletView* m_view;
    PropertyPane* m_properties = nullptr;
    QActionGroup* m_looks;
    QActionGroup* m_languages;
    QMenu* m_recent = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_position = nullptr;
};
