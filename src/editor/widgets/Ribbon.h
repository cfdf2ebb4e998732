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

// One panel of a ribbon category: large buttons with their icon over their text, the panel's
// caption below them. A panel the ribbon has no room for collapses into one button named by its
// caption, which opens the panel's commands as a drop-down.
class RibbonPanel : public QWidget
{
    Q_OBJECT

public:
    RibbonPanel(const QString& caption, QWidget* parent = nullptr);
    // A large button: the icon over the text.
    QToolButton* AddButton(QAction* action);
    // A small button, the icon beside the text; small buttons stack in columns of three.
    QToolButton* AddSmallButton(QAction* action);

    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const { return m_collapsed; }
    // The button that stands for the collapsed panel.
    QToolButton* CollapsedButton() const { return m_collapsedButton; }
    // The width the panel takes expanded, whatever it shows now.
    int ExpandedWidth() const;

private:
    void FillCollapsedMenu();

    static constexpr int kSmallRows = 3;
    QWidget* m_expanded;
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_smallColumn = nullptr;
    QToolButton* m_collapsedButton;
    QMenu* m_collapsedMenu;
    QList<QToolButton*> m_all;
    bool m_collapsed = false;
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
    // Collapses panels from the right until the shown category fits the width, and expands
    // them again as room comes back.
    void FitPanels();

    QToolButton* m_application;
    QToolBar* m_quickAccess;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
};
