#pragma once

#include <QStringList>

class QComboBox;

// Fills a port list; every item carries its whole text as its tooltip, so that a long port
// name that the drop-down list cuts off can still be read.
void FillPortList(QComboBox* box, const QStringList& items);
