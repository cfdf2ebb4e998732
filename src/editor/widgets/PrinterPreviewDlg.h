#pragma once

#include <QDialog>

class CQuilletDoc;
class QLabel;
class QListWidget;

// "Printer preview": the label as its printer would print it from the program it is sent, beside
// the view's drawing, the dots where they differ in red, and under them what the printer
// reported (a picture it does not hold, a command it does not know). Each dot is shown as a
// square of pixels so that a one-dot difference can be seen.
class CPrinterPreviewDlg : public QDialog
{
    Q_OBJECT

public:
    // The label must be laid out as the view draws it.
    explicit CPrinterPreviewDlg(const CQuilletDoc& laidOut, QWidget* parent = nullptr);

    QLabel* Picture() const { return m_picture; }
    QLabel* Summary() const { return m_summary; }
    QListWidget* Reports() const { return m_reports; }

private:
    QLabel* m_picture;
    QLabel* m_summary;
    QListWidget* m_reports;
};
