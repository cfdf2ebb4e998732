#include "comm/PortChoice.h"

#include "variables/UiText.h"

#include <algorithm>

namespace {

const QString kSetSection = QStringLiteral("[SET]");
const QString kTypedPortKey = QStringLiteral("PORTPATH");

// The index n - 1 of a text "COMn" (n from 1, any case), -1 for any other text.
int ComIndex(QStringView text)
{
    if (!text.startsWith(QLatin1StringView("COM"), Qt::CaseInsensitive) || text.size() > 12)
        return -1;
    bool ok = false;
    const int number = text.mid(3).toInt(&ok);
    const bool digitsOnly = std::all_of(text.begin() + 3, text.end(), [](QChar c) { return c.isDigit(); });
    return ok && digitsOnly && number >= 1 ? number - 1 : -1;
}

} // namespace

std::vector<PortItem> SerialPortItems(const std::vector<SerialPortInfo>& found, int largest)
{
    const QStringList texts = BuildPortList(found, largest);
    std::vector<PortItem> items;
    items.reserve(size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        const QString device = PortDevicePath(found, i);
        items.push_back({ device.isEmpty() ? UiText("port.notConnected").arg(texts[i]) : texts[i], device });
    }
    return items;
}

std::vector<PortItem> PrintPortItems(
    const std::vector<UsbPrinterInfo>& printers, const std::vector<SerialPortInfo>& found)
{
    std::vector<PortItem> items;
    for (const UsbPrinterInfo& printer : printers)
        items.push_back({ UsbPrinterItemText(printer), printer.devicePath });
    for (PortItem& item : SerialPortItems(found, kNoPortLimit))
        items.push_back(std::move(item));
    return items;
}

PortPick PickPort(const std::vector<PortItem>& items, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    int item = -1;
    for (size_t i = 0; i < items.size() && item < 0; ++i) {
        if (items[i].text == text || items[i].text == trimmed)
            item = int(i);
    }
    if (item < 0) {
        const int com = ComIndex(trimmed);
        if (com >= 0 && size_t(com) < items.size())
            item = com;
    }
    if (item >= 0)
        return { item, items[size_t(item)].port, {} };
    return { -1, trimmed, trimmed };
}

int ItemOfPort(const std::vector<PortItem>& items, const QString& port)
{
    if (port.isEmpty())
        return -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].port == port)
            return int(i);
    }
    return -1;
}

QString LoadTypedPort(QSettings& profile)
{
    profile.beginGroup(kSetSection);
    const QString port = profile.value(kTypedPortKey).toString();
    profile.endGroup();
    return port;
}

void SaveTypedPort(QSettings& profile, const QString& port)
{
    profile.beginGroup(kSetSection);
    if (port.isEmpty())
        profile.remove(kTypedPortKey);
    else
        profile.setValue(kTypedPortKey, port);
    profile.endGroup();
    profile.sync();
}
