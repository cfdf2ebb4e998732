#include "variables/widgets/EditValueDlg.h"

#include "controls/widgets/ListCtrlEx.h"
#include "variables/Catalogue.h"
#include "variables/UiText.h"
#include "variables/UserValueStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The columns' widths in pixels; a column grows when its heading or one of its fixed texts
// needs more.
constexpr std::array<int, 3> kColumnWidths = { 100, 120, 160 };
// Room the list leaves beside a cell's text: its left margin, the right one and the grid line.
constexpr int kCellTextMargins = 12;
// The dialog's size when the columns need no more.
constexpr QSize kDefaultSize(400, 340);

} // namespace

CEditValueDlg::CEditValueDlg(QWidget* parent)
    : QDialog(parent)
    , m_list(new CMFCListCtrlEx)
    , m_ok(new QPushButton(UiText("valuesDialog.ok")))
    , m_cancel(new QPushButton(UiText("valuesDialog.cancel")))
{
    setWindowTitle(UiText("valuesDialog.title"));
    m_list->SetMenuTexts(UiText("quillet.IDS_78"), UiText("quillet.IDS_80"), UiText("quillet.IDS_79"));

    m_list->InsertColumn(COLUMN_NAME, UiText("quillet.IDS_54"), kColumnWidths[COLUMN_NAME]);
    m_list->InsertColumn(COLUMN_DEFAULT, UiText("quillet.IDS_55"), kColumnWidths[COLUMN_DEFAULT]);
    m_list->InsertColumn(COLUMN_NEW, UiText("quillet.IDS_56"), kColumnWidths[COLUMN_NEW]);
    for (int code : kListedCodes) {
        const QString name = VariableName(code);
        const int row = m_list->InsertItem(m_list->GetItemCount(), name);
        m_list->SetItemText(row, COLUMN_DEFAULT, VariableSample(code));
        m_list->SetItemText(row, COLUMN_NEW, StoreLookup(name, QString()));
        m_list->SetCellEditor(row, COLUMN_NEW, CMFCListCtrlEx::CELL_EDIT);
    }
    m_list->horizontalHeader()->setStretchLastSection(true);
    FitColumns();

    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CEditValueDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CEditValueDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(sizeHint().expandedTo(kDefaultSize));
}

void CEditValueDlg::FitColumns()
{
    const QFontMetrics metrics = m_list->fontMetrics();
    QHeaderView* header = m_list->horizontalHeader();
    int listWidth = 2 * m_list->frameWidth();
    for (int column = 0; column < int(kColumnWidths.size()); ++column) {
        int width = std::max(kColumnWidths[size_t(column)], header->sectionSizeHint(column));
        if (column != COLUMN_NEW) { // the new values are the user's, and scroll in their editor
            for (int row = 0; row < m_list->GetItemCount(); ++row)
                width = std::max(
                    width, metrics.horizontalAdvance(m_list->GetItemText(row, column)) + kCellTextMargins);
        }
        m_list->setColumnWidth(column, width);
        listWidth += width;
    }
    // Every column and every row in sight without scrolling.
    const int listHeight = 2 * m_list->frameWidth() + header->sizeHint().height()
        + m_list->GetItemCount() * m_list->verticalHeader()->defaultSectionSize();
    m_list->setMinimumSize(listWidth, listHeight);
}

void CEditValueDlg::accept()
{
    m_list->EndEdit(true);
    const CUserValueStore before = ProgramStore();
    StoreClear();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const QString value = m_list->GetItemText(row, COLUMN_NEW);
        if (!value.isEmpty())
            StoreSet(m_list->GetItemText(row, COLUMN_NAME), value);
    }
    if (!StoreSave()) {
        // The user may free the file and try again, or cancel: until a save succeeds the store
        // in memory stays as it was.
        ProgramStore() = before;
        const QString file = QDir::toNativeSeparators(QFileInfo(StoreFile()).absoluteFilePath());
        QMessageBox::warning(this, windowTitle(), UiText("valuesDialog.saveFailed").arg(file));
        return;
    }
    QDialog::accept();
}
