#pragma once

#include <QDialog>

#include <array>

class CMFCListCtrlEx;
class QPushButton;

// "Variable edit": the preview values the user sets for the variables whose real values come
// from outside the weighing (RFID codes, scanned barcodes, PLU and article numbers and names,
// input IDs). One row per variable with its name and sample in the active catalogue language and
// the value kept in the user value store, which the user edits in place.
//
// OK replaces the store's entries by the rows' non-empty values, keyed by the variables' names,
// and saves the store file; when the file cannot be written it says so and stays open, with the
// store as it was. Cancel leaves the store alone. The caller redraws what shows the values.
class CEditValueDlg : public QDialog
{
    Q_OBJECT

public:
    // The variables listed, in the order of the rows.
    static constexpr std::array<int, 9> kListedCodes
        = { 0x14, 0x15, 0x16, 0x5C, 0x5D, 0x5E, 0x5F, 0x64, 0x65 };

    // The list's columns.
    enum Column { COLUMN_NAME = 0, COLUMN_DEFAULT = 1, COLUMN_NEW = 2 };

    explicit CEditValueDlg(QWidget* parent = nullptr);

    CMFCListCtrlEx* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // OK: stores and saves the values, then closes with Accepted; a value still being typed
    // counts.
    void accept() override;

private:
    void FitColumns();

    CMFCListCtrlEx* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
