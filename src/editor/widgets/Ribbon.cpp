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

RibbonPanel::RibbonPanel(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_buttons(new QHBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    m_buttons->setSpacing(2);
    layout->addLayout(m_buttons);
    auto* title = new QLabel(caption);
    title->setAlignment(Qt::AlignHCenter);
    title->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(title);
}

namespace {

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

} // namespace

QToolButton* RibbonPanel::AddButton(QAction* action)
{
    QToolButton* button = MakeButton(action, Qt::ToolButtonTextUnderIcon, 32);
    button->setMinimumWidth(48);
    m_buttons->addWidget(button);
    m_smallColumn = nullptr;
    return button;
}

QToolButton* RibbonPanel::AddSmallButton(QAction* action)
{
    if (!m_smallColumn || m_smallColumn->count() == kSmallRows) {
        m_smallColumn = new QVBoxLayout;
        m_smallColumn->setSpacing(0);
        m_smallColumn->setAlignment(Qt::AlignTop);
        m_buttons->addLayout(m_smallColumn);
    }
    QToolButton* button = MakeButton(action, Qt::ToolButtonTextBesideIcon, 16);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_smallColumn->addWidget(button);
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
    // Room for the panels and, when the window is narrower than they are, the scroll bar.
    m_pages->setMinimumWidth(m_pages->currentWidget()->sizeHint().width());
    m_scroll->setFixedHeight(
        m_pages->currentWidget()->sizeHint().height() + m_scroll->horizontalScrollBar()->sizeHint().height());
}

int Ribbon::CurrentCategory() const
{
    return m_pages->currentIndex();
}
