#pragma once

#include "label/QuilletDoc.h"

#include <QMainWindow>

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMimeData;
class QTreeWidget;

// A plain window that opens a label file, shows it as it will print and lists its paper
// record and objects.
class LabelSummaryWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit LabelSummaryWindow(QWidget* parent = nullptr);

    // Opens a file, showing a message box when it cannot be read.
    bool OpenFile(const QString& path);

protected:
    // A .KLB or .KLT file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static QString DroppedLabel(const QMimeData* data);
    void ChooseFile();
    void Refresh();

    CQuilletDoc m_doc;
    QString m_path;
    QLabel* m_picture = nullptr;
    QTreeWidget* m_tree = nullptr;
};
