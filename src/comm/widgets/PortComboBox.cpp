#include "comm/widgets/PortComboBox.h"

#include <QComboBox>

void FillPortList(QComboBox* box, const QStringList& items)
{
    box->clear();
    for (const QString& item : items) {
        box->addItem(item);
        box->setItemData(box->count() - 1, item, Qt::ToolTipRole);
    }
}
