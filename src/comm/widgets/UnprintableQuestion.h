#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The message of the question below: the heading of the lines that name what the label's
// printer cannot print (UnprintableLines), the objects' lines as a list, one item each, so that
// a line the box wraps stays one item, and the question whether to go on.
QString UnprintableQuestionText(const QStringList& lines);

// Shows that message and asks whether to go on: true for Yes. The download, the print and the
// printer preview ask it before anything is sent.
bool AskGoOnDespiteUnprintable(QWidget* parent, const QStringList& lines);
