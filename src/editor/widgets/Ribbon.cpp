#include "editor/widgets/Ribbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A form of a panel: its row of buttons over its caption.
QWidget* MakeForm(const QString& caption, QHBoxLayout* buttons)
{
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    buttons->setSpacing(2);
    layout->addLayout(buttons);
    auto* title = new QLabel(caption);
    title->setAlignment(Qt::AlignHCenter);
    title->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(title);
    return form;
}

QToolButton* MakeButton(QAction* action, Qt::ToolButtonStyle style, int iconSize)
{
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    // Buttons keep the size their text needs; a ribbon wider than the window scrolls.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (action->menu())
        button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

void SetDropDown(QToolButton* button, QMenu* dropDown)
{
    if (!dropDown)
        return;
    button->setMenu(dropDown);
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace

RibbonPanel::RibbonPanel(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_buttons(new QHBoxLayout)
    , m_smallButtons(new QHBoxLayout)
    , m_collapsedButton(new QToolButton)
    , m_collapsedMenu(new QMenu(this))
{
    m_expanded = MakeForm(caption, m_buttons);
    m_small = MakeForm(caption, m_smallButtons);
    m_small->hide();

    m_collapsedButton->setText(caption);
    m_collapsedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_collapsedButton->setIconSize(QSize(32, 32));
    m_collapsedButton->setAutoRaise(true);
    m_collapsedButton->setPopupMode(QToolButton::InstantPopup);
    m_collapsedButton->setMenu(m_collapsedMenu);
    m_collapsedButton->setObjectName(QStringLiteral("Collapsed ") + caption);
    m_collapsedButton->hide();
    connect(m_collapsedMenu, &QMenu::aboutToShow, this, &RibbonPanel::FillCollapsedMenu);

    // A panel is as wide as its buttons need; the room left over stays at the ribbon's end.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_expanded);
    outer->addWidget(m_small);
    outer->addWidget(m_collapsedButton);
}

void RibbonPanel::SetSize(PanelSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_expanded->setVisible(size == PanelSize::Large);
    m_small->setVisible(size == PanelSize::Small);
    m_collapsedButton->setVisible(size == PanelSize::Collapsed);
    if (size == PanelSize::Collapsed && !m_all.isEmpty())
        m_collapsedButton->setIcon(m_all.front()->icon());
}

int RibbonPanel::WidthAt(PanelSize size) const
{
    switch (size) {
    case PanelSize::Large:
        return m_expanded->sizeHint().width();
    case PanelSize::Small:
        return m_small->sizeHint().width();
    case PanelSize::Collapsed:
        return m_collapsedButton->sizeHint().width();
    }
    return 0;
}

// The panel's commands, in the order of its buttons; a button's own drop-down becomes a
// submenu led by the command itself.
void RibbonPanel::FillCollapsedMenu()
{
    m_collapsedMenu->clear();
    for (QToolButton* button : m_all) {
        QAction* action = button->defaultAction();
        if (!action)
            continue;
        if (QMenu* own = button->menu()) {
            QMenu* sub = m_collapsedMenu->addMenu(action->icon(), action->text());
            sub->addAction(action);
            sub->addSeparator();
            sub->addActions(own->actions());
        } else {
            m_collapsedMenu->addAction(action);
        }
    }
}

QToolButton* RibbonPanel::AddToColumns(QHBoxLayout* columns, QVBoxLayout*& column, QAction* action)
{
    if (!column || column->count() == kSmallRows) {
        column = new QVBoxLayout;
        column->setSpacing(0);
        column->setAlignment(Qt::AlignTop);
        columns->addLayout(column);
    }
    QToolButton* button = MakeButton(action, Qt::ToolButtonTextBesideIcon, 16);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    column->addWidget(button);
    return button;
}

QToolButton* RibbonPanel::AddButton(QAction* action, QMenu* dropDown)
{
    QToolButton* button = MakeButton(action, Qt::ToolButtonTextUnderIcon, 32);
    button->setMinimumWidth(48);
    SetDropDown(button, dropDown);
    m_buttons->addWidget(button);
    m_smallColumn = nullptr;
    m_all.append(button);
    SetDropDown(AddToColumns(m_smallButtons, m_smallFormColumn, action), dropDown);
    return button;
}

QToolButton* RibbonPanel::AddSmallButton(QAction* action)
{
    QToolButton* button = AddToColumns(m_buttons, m_smallColumn, action);
    m_all.append(button);
    AddToColumns(m_smallButtons, m_smallFormColumn, action);
    return button;
}

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent)
    , m_application(new QToolButton)
    , m_quickAccess(new QToolBar)
    , m_tabs(new QTabBar)
    , m_pages(new QStackedWidget)
    , m_scroll(new QScrollArea)
{
    m_application->setPopupMode(QToolButton::InstantPopup);
    m_application->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_quickAccess->setIconSize(QSize(16, 16));
    m_tabs->setDrawBase(false);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_application);
    top->addWidget(m_quickAccess);
    top->addWidget(m_tabs);
    top->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addLayout(top);
    m_scroll->setWidget(m_pages);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Panels collapse rather than scroll; only a window too narrow even then scrolls.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_pages->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

void Ribbon::SetApplicationMenu(const QString& text, QMenu* menu)
{
    m_application->setText(text);
    m_application->setMenu(menu);
}

void Ribbon::AddQuickAccess(QAction* action)
{
    m_quickAccess->addAction(action);
}

int Ribbon::AddCategory(const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    m_pages->addWidget(page);
    return m_tabs->addTab(title);
}

RibbonPanel* Ribbon::AddPanel(int category, const QString& caption)
{
    auto* layout = static_cast<QHBoxLayout*>(m_pages->widget(category)->layout());
    auto* panel = new RibbonPanel(caption);
    if (layout->count() > 1) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->insertWidget(layout->count() - 1, line);
    }
    layout->insertWidget(layout->count() - 1, panel);
    return panel;
}

void Ribbon::ShowOnly(int category)
{
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabVisible(i, i == category);
    m_tabs->setCurrentIndex(category);
    m_pages->setCurrentIndex(category);
    m_scroll->setFixedHeight(m_pages->currentWidget()->sizeHint().height());
    FitPanels();
}

QList<RibbonPanel*> Ribbon::Panels(int category) const
{
    QWidget* page = m_pages->widget(category);
    return page ? page->findChildren<RibbonPanel*>(QString(), Qt::FindDirectChildrenOnly)
                : QList<RibbonPanel*>();
}

void Ribbon::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPanels();
}

void Ribbon::FitPanels()
{
    QWidget* page = m_pages->currentWidget();
    if (!page)
        return;
    const QList<RibbonPanel*> panels = Panels(m_pages->currentIndex());
    // The scroll area, not its viewport: the viewport follows only once the area has had its
    // resize event, which comes after this one when the window is shown.
    const int available = m_scroll->width();
    // The page's other parts: the separators and the margins.
    int fixed = page->layout()->contentsMargins().left() + page->layout()->contentsMargins().right();
    for (QFrame* line : page->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<RibbonPanel*>(line))
            fixed += line->sizeHint().width();
    }
    // Each panel's size, and the order panels give way in: the lowest rank first, of one rank
    // the rightmost first.
    std::vector<PanelSize> sizes(size_t(panels.size()), PanelSize::Large);
    int total = fixed;
    for (RibbonPanel* panel : panels)
        total += panel->WidthAt(PanelSize::Large);
    std::vector<size_t> order(size_t(panels.size()));
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&panels](size_t a, size_t b) {
        const int rankA = panels[qsizetype(a)]->CollapseRank();
        const int rankB = panels[qsizetype(b)]->CollapseRank();
        return rankA != rankB ? rankA < rankB : a > b;
    });
    // Moves a panel to a size if that makes it narrower (a panel of small buttons only is no
    // narrower in its small form) or, growing, if the room is there.
    const auto resize = [&](size_t i, PanelSize to, bool growing) {
        const int change = panels[qsizetype(i)]->WidthAt(to) - panels[qsizetype(i)]->WidthAt(sizes[i]);
        if (growing ? total + change > available : change >= 0)
            return false;
        sizes[i] = to;
        total += change;
        return true;
    };
    // Each panel in turn gets small, then collapses, before the next one gives way.
    for (auto it = order.begin(); it != order.end() && total > available; ++it) {
        resize(*it, PanelSize::Small, false);
        if (total > available)
            resize(*it, PanelSize::Collapsed, false);
    }
    // A wide panel that had to give way may leave room for narrower ones of lower rank again.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (sizes[*it] == PanelSize::Collapsed)
            resize(*it, PanelSize::Small, true);
        if (sizes[*it] == PanelSize::Small)
            resize(*it, PanelSize::Large, true);
    }
    for (qsizetype i = 0; i < panels.size(); ++i)
        panels[i]->SetSize(sizes[size_t(i)]);
    m_pages->setMinimumWidth(std::min(total, page->sizeHint().width()));
}

int Ribbon::CurrentCategory() const
{
    return m_pages->currentIndex();
}
