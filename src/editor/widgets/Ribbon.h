#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

// How much room a ribbon panel takes: its buttons as they were added, all of them small, or one
// button that drops the panel's commands down.
enum class PanelSize { Large, Small, Collapsed };

// One panel of a ribbon category: large buttons with their icon over their text, the panel's
// caption below them. A panel the ribbon has too little room for shows all its buttons small, in
// columns of three; with less room still it collapses into one button named by its caption,
// which opens the panel's commands as a drop-down.
class RibbonPanel : public QWidget
{
    Q_OBJECT

public:
    RibbonPanel(const QString& caption, QWidget* parent = nullptr);
    // A large button: the icon over the text; a drop-down, if given, opens from its arrow.
    QToolButton* AddButton(QAction* action, QMenu* dropDown = nullptr);
    // A small button, the icon beside the text; small buttons stack in columns of three.
    QToolButton* AddSmallButton(QAction* action);

    void SetSize(PanelSize size);
    PanelSize Size() const { return m_size; }
    bool IsCollapsed() const { return m_size == PanelSize::Collapsed; }
    // The button that stands for the collapsed panel.
    QToolButton* CollapsedButton() const { return m_collapsedButton; }
    // The width the panel takes at a size, whatever it shows now.
    int WidthAt(PanelSize size) const;
    // Where the panel stands when the ribbon runs out of room: panels of a lower rank collapse
    // first, those of one rank from the right.
    void SetCollapseRank(int rank) { m_collapseRank = rank; }
    int CollapseRank() const { return m_collapseRank; }

private:
    void FillCollapsedMenu();
    // A small button in the next place of a form's columns of three.
    static QToolButton* AddToColumns(QHBoxLayout* columns, QVBoxLayout*& column, QAction* action);

    static constexpr int kSmallRows = 3;
    QWidget* m_expanded;
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_smallColumn = nullptr;
    // The small form: every button small, in columns of three.
    QWidget* m_small;
    QHBoxLayout* m_smallButtons;
    QVBoxLayout* m_smallFormColumn = nullptr;
    QToolButton* m_collapsedButton;
    QMenu* m_collapsedMenu;
    QList<QToolButton*> m_all;
    PanelSize m_size = PanelSize::Large;
    int m_collapseRank = 0;
};

// A small ribbon: an application button that opens the main menu, a quick-access bar, and
// categories of panels, of which one is shown.
class Ribbon : public QWidget
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget* parent = nullptr);

    void SetApplicationMenu(const QString& text, QMenu* menu);
    void AddQuickAccess(QAction* action);
    // Adds a category page and returns its index.
    int AddCategory(const QString& title);
    RibbonPanel* AddPanel(int category, const QString& caption);
    // Shows the one category; the others' tabs are hidden.
    void ShowOnly(int category);
    int CurrentCategory() const;
    QList<RibbonPanel*> Panels(int category) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes panels smaller, the lowest rank first, until the shown category fits the width, and
    // larger again as room comes back, the highest rank first.
    void FitPanels();

    QToolButton* m_application;
    QToolBar* m_quickAccess;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
};
