#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// Finding the ports a scale or a label printer can be reached on, and filling the port lists
// the dialogs offer.
//
// A port list numbers its entries: the item at index i stands for port i + 1 ("COM" i + 1 in
// the settings and in the text of an entry without a device). Discovery gives every serial
// port it finds its number in a stable order (built-in ttyS ports, then USB adapters ttyUSB,
// then USB modem-class devices ttyACM, each kind by its kernel number), so that the index a
// dialog remembers keeps pointing at the same port while the hardware stays the same.
//
// The discovery functions read the system below a root directory: sysfs under <root>/sys,
// device nodes under <root>/dev. The paths they return lie below the same root, so with the
// default root they are the ordinary /dev paths.

struct SerialPortInfo
{
    QString devicePath; // "/dev/ttyUSB0"
    QString friendlyName; // "FT232R USB UART - FTDI (ttyUSB0)", "Communications Port (ttyS0)"
    int number = 0; // 1-based position in the discovery order
    QString byIdPath; // the /dev/serial/by-id link to the device, empty when there is none
};

struct UsbPrinterInfo
{
    QString devicePath; // "/dev/usb/lp0"
    QString name; // "Labelworks LP400"
};

// Entries in a port list when discovery gives no reason for more.
constexpr int kDefaultPortCount = 20;
// At most this many USB printers are offered.
constexpr int kMaxUsbPrinters = 10;
// The `largest` of BuildPortList for a list without an upper bound.
constexpr int kNoPortLimit = -1;

// The serial ports present, numbered 1, 2, ... in the stable order described above. A port
// without a readable sysfs entry is not offered; no /sys/class/tty at all gives none.
std::vector<SerialPortInfo> EnumerateSerialPorts(const QString& root = QStringLiteral("/"));

// The USB printers present as <root>/dev/usb/lpN, at most kMaxUsbPrinters of them, by N.
std::vector<UsbPrinterInfo> EnumerateUsbPrinters(const QString& root = QStringLiteral("/"));

// The text of a USB printer's entry in the print dialog's port list: "USB:Labelworks LP400".
QString UsbPrinterItemText(const UsbPrinterInfo& printer);

// The items of a serial port list. There are kDefaultPortCount items unless the LAST port in
// `found` has a number of 21 or more; then there are as many as that number, but no more than
// `largest` (kNoPortLimit: no bound). Item k (from 1) shows the friendly name of the first
// port in `found` numbered k, else "COMk".
QStringList BuildPortList(const std::vector<SerialPortInfo>& found, int largest);

// The port number a name such as "USB Serial Port (COM12)" carries: every ASCII digit after
// the first "(" (also digits of a later parenthesis), read as one decimal number. 0 when there
// is no such digit, and when the digits do not fit an int.
int PortNumberFromFriendlyName(QStringView friendlyName);

// The device path of the port that list index `index` stands for (the port numbered
// index + 1); empty when no such port was found.
QString PortDevicePath(const std::vector<SerialPortInfo>& found, int index);

// The device to open for a port the user or the settings name: an absolute path ("/dev/pts/7")
// as it is, when something other than a directory exists there; a serial device server's
// address "tcp://HOST:PORT" as it is; "COMn" (n from 1, any case) the device of the port
// numbered n in `found`; nullopt for anything else.
std::optional<QString> ResolvePort(const QString& given, const std::vector<SerialPortInfo>& found);
