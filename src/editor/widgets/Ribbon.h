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
// caption below them.
class RibbonPanel : public QWidget
{
    Q_OBJECT

public:
    RibbonPanel(const QString& caption, QWidget* parent = nullptr);
    // A large button: the icon over the text.
    QToolButton* AddButton(QAction* action);
    // A small button, the icon beside the text; small buttons stack in columns of three.
    QToolButton* AddSmallButton(QAction* action);

private:
    static constexpr int kSmallRows = 3;
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_smallColumn = nullptr;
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

private:
    QToolButton* m_application;
    QToolBar* m_quickAccess;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
};
