#include "editor/widgets/Ribbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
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

QToolButton* RibbonPanel::AddButton(QAction* action)
{
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setMinimumWidth(56);
    if (action->menu())
        button->setPopupMode(QToolButton::MenuButtonPopup);
    m_buttons->addWidget(button);
    return button;
}

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent)
    , m_application(new QToolButton)
    , m_quickAccess(new QToolBar)
    , m_tabs(new QTabBar)
    , m_pages(new QStackedWidget)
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
    layout->addWidget(m_pages);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

void Ribbon::SetApplicationMenu(const QString& text, QMenu* menu)
{
    m_application->setText(text);
    m_application->setMenu(menu);
}

void Ribbon::AddQuickAccess(QAction* action) { m_quickAccess->addAction(action); }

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
}

int Ribbon::CurrentCategory() const { return m_pages->currentIndex(); }
