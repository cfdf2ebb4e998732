#pragma once

#include "comm/PortDiscovery.h"

#include <QSettings>
#include <QString>

#include <vector>

// The ports a window offers and the user's choice among them. The list keeps the numbering of
// BuildPortList (entry i is port i + 1), and beside it the user may type or paste any port:
// a device path ("/dev/ttyUSB0", "/dev/serial/by-id/...", "/dev/pts/7") or the address of a
// serial device server ("tcp://HOST:PORT").

// One entry of a port list: what it shows, and the port it opens (a device path; empty for an
// entry that has no device behind it).
struct PortItem
{
    QString text;
    QString port;

    bool operator==(const PortItem&) const = default;
};

// The serial port list of BuildPortList, each entry with its device; an entry without one says
// so: "COM5 — not connected", in the interface language.
std::vector<PortItem> SerialPortItems(const std::vector<SerialPortInfo>& found, int largest);

// The print dialog's list: the USB printers first ("USB:" and the printer's name), then the
// serial ports without an upper bound.
std::vector<PortItem> PrintPortItems(
    const std::vector<UsbPrinterInfo>& printers, const std::vector<SerialPortInfo>& found);

// What a port box's text chooses. A text that is an entry's text, or "COMn" (any case) for
// entry n - 1, chooses that entry; any other text is a port typed by the user, used as it
// stands (without surrounding blanks). An empty text chooses nothing.
struct PortPick
{
    int item = -1; // the entry chosen, -1 for a typed port
    QString port; // the port to open: the entry's (empty when it has no device) or the typed one
    QString typed; // the typed port, empty when an entry was chosen
};
PortPick PickPort(const std::vector<PortItem>& items, const QString& text);

// The entry that stands for a port, -1 when none does.
int ItemOfPort(const std::vector<PortItem>& items, const QString& port);

// The typed port a program remembers beside its "PORT" index, in the section "[SET]" of its
// settings under "PORTPATH"; an empty port removes the key (a list entry was chosen).
QString LoadTypedPort(QSettings& profile);
void SaveTypedPort(QSettings& profile, const QString& port);
