#pragma once

#include "label/QuilletDoc.h"

#include <QMainWindow>

class QTreeWidget;

// A plain window that opens a label file and lists its paper record and objects.
class LabelSummaryWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit LabelSummaryWindow(QWidget* parent = nullptr);

    // Opens a file, showing a message box when it cannot be read.
    bool OpenFile(const QString& path);

private:
    void ChooseFile();
    void Refresh();

    CQuilletDoc m_doc;
    QString m_path;
    QTreeWidget* m_tree = nullptr;
};
