#pragma once

#include <QStringList>

class QWidget;

// Shows the lines that name what the label's printer cannot print (UnprintableLines) in one
// message and asks whether to go on: true for Yes. The download, the print and the printer
// preview ask it before anything is sent.
bool AskGoOnDespiteUnprintable(QWidget* parent, const QStringList& lines);
