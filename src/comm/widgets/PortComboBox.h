#pragma once

#include "comm/PortChoice.h"

#include <QString>

#include <vector>

class QComboBox;

// A window's port box: the port list, editable, so that a device path or a serial device
// server's address can be typed or pasted beside the entries. Typing adds no entry: an entry's
// position keeps giving its port number.

// Fills the box with the entries; each carries its whole text as its tooltip, so that a long
// port name that the drop-down list cuts off can still be read.
void FillPortList(QComboBox* box, const std::vector<PortItem>& items);

// The box's choice: the entry shown, or the port typed (PickPort).
PortPick ChosenPort(const QComboBox* box);

// Shows the remembered choice: the entry that stands for `typed`, or else `typed` itself as the
// box's text; without a typed port the entry at `index` (the first when there is none such).
void SelectPort(QComboBox* box, int index, const QString& typed);
