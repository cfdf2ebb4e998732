#include "comm/PortDiscovery.h"

#include "comm/TcpScaleLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// The kinds of serial device offered, in list order.
struct TtyKind
{
    QLatin1StringView prefix;
    int rank;
};

constexpr std::array<TtyKind, 3> kTtyKinds = { {
    { QLatin1StringView("ttyS"), 0 }, // built-in and PCI UARTs
    { QLatin1StringView("ttyUSB"), 1 }, // USB serial adapters (FTDI, PL2303, CH340, ...)
    { QLatin1StringView("ttyACM"), 2 }, // USB communications-class devices
} };

// A decimal number made of ASCII digits only, at most 9 of them; nullopt otherwise.
std::optional<int> ParseSmallNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - u'0');
    }
    return value;
}

struct TtyName
{
    int rank;
    int number;
};

// "ttyUSB3" -> { 1, 3 }; names of other kinds ("tty0", "ttyAMA0", "ttySAC0") -> nullopt.
std::optional<TtyName> ParseTtyName(QStringView name)
{
    for (const TtyKind& kind : kTtyKinds) {
        if (!name.startsWith(kind.prefix))
            continue;
        if (const auto number = ParseSmallNumber(name.mid(kind.prefix.size())))
            return TtyName { kind.rank, *number };
    }
    return std::nullopt;
}

// A sysfs attribute without its trailing newline (and any padding); empty when unreadable.
QString ReadAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.read(4096));
    text.remove(QChar(u'\0'));
    return text.trimmed();
}

bool IsBelow(const QString& path, const QString& dir)
{
    return path.startsWith(dir + u'/');
}

// The directory of the USB device that `deviceDir` belongs to: the nearest directory at or above
// it, but below `sysDir`, that holds idVendor, product or manufacturer. USB interfaces and the
// devices a driver makes under them (the usb-serial port, the tty) hold none of these, so the
// walk stops at the device itself and never reaches the hub or host controller above it, even
// when the device gives no product string. Empty when there is no such directory (a UART on the
// main board or a PCI card). Both arguments are canonical paths.
QString FindUsbDeviceDir(QString deviceDir, const QString& sysDir)
{
    while (IsBelow(deviceDir, sysDir)) {
        const QDir dir(deviceDir);
        if (dir.exists(QStringLiteral("idVendor")) || dir.exists(QStringLiteral("product"))
            || dir.exists(QStringLiteral("manufacturer")))
            return deviceDir;
        deviceDir = QFileInfo(deviceDir).path();
    }
    return {};
}

// The canonical directory a sysfs `device` link leads to, when it exists and stays in sysfs.
QString DeviceDirOf(const QString& classEntry, const QString& sysDir)
{
    const QString target = QFileInfo(classEntry + QStringLiteral("/device")).canonicalFilePath();
    return !target.isEmpty() && IsBelow(target, sysDir) ? target : QString();
}

// Whether a ttyS name stands for a UART that is there. The 8250 driver registers a fixed number
// of ttyS ports (often 4 or 32) whether or not there is hardware behind them. A port counts when
// its sysfs entry has a `device` link (no link: nothing backs it at all) and its `type`
// attribute, which serial_core gives every port it drives, is not 0 (PORT_UNKNOWN: the driver
// probed the address and found no UART). A port of a driver without a `type` attribute counts
// on its `device` link alone.
bool IsPresentUart(const QString& classEntry)
{
    if (!QFileInfo::exists(classEntry + QStringLiteral("/device")))
        return false;
    const QString typePath = classEntry + QStringLiteral("/type");
    if (!QFileInfo::exists(typePath))
        return true;
    bool ok = false;
    const int type = ReadAttribute(typePath).toInt(&ok);
    return !ok || type != 0;
}

// "FT232R USB UART - FTDI (ttyUSB1)", "Communications Port (ttyS0)": the name the port list
// shows. The USB product string comes first as the more telling of the two; a USB port whose
// device gives no strings (or cannot be found) is a "USB Serial Port".
QString SerialFriendlyName(const QString& ttyName, bool usbKind, const QString& usbDeviceDir)
{
    QString base;
    if (usbDeviceDir.isEmpty()) {
        base = usbKind ? QStringLiteral("USB Serial Port") : QStringLiteral("Communications Port");
    } else {
        const QString product = ReadAttribute(usbDeviceDir + QStringLiteral("/product"));
        const QString manufacturer = ReadAttribute(usbDeviceDir + QStringLiteral("/manufacturer"));
        if (!product.isEmpty() && !manufacturer.isEmpty())
            base = product + QStringLiteral(" - ") + manufacturer;
        else if (!product.isEmpty())
            base = product;
        else if (!manufacturer.isEmpty())
            base = manufacturer;
        else
            base = QStringLiteral("USB Serial Port");
    }
    return base + QStringLiteral(" (") + ttyName + u')';
}

// The /dev/serial/by-id links, each with the device node it leads to.
struct ByIdLink
{
    QString link;
    QString target; // cleaned, below the same root as the link
    QString canonicalTarget; // empty when the target does not exist
};

std::vector<ByIdLink> ReadByIdLinks(const QString& devDir)
{
    std::vector<ByIdLink> links;
    const QDir dir(devDir + QStringLiteral("/serial/by-id"));
    const QStringList names
        = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        if (!info.isSymLink())
            continue;
        links.push_back({ info.filePath(), QDir::cleanPath(info.symLinkTarget()), info.canonicalFilePath() });
    }
    return links;
}

QString FindByIdLink(const std::vector<ByIdLink>& links, const QString& devicePath)
{
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    for (const ByIdLink& link : links) {
        if (link.target == devicePath || (!canonical.isEmpty() && link.canonicalTarget == canonical))
            return link.link;
    }
    return {};
}

QString CanonicalDir(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// "Labelworks" and "LP400" -> "Labelworks LP400"; a model that already starts with the maker's name
// ("Godex" and "GODEX G500") is shown alone.
QString JoinMakerAndModel(const QString& maker, const QString& model)
{
    if (maker.isEmpty() || model.startsWith(maker, Qt::CaseInsensitive))
        return model;
    return maker + u' ' + model;
}

// The maker and model in an IEEE 1284 device id ("MFG:Labelworks;CMD:ZPL;MDL:LP400;"), which
// allows the long keys too; empty when there is no model.
QString NameFromIeee1284Id(const QString& id)
{
    QString maker;
    QString model;
    for (const QString& field : id.split(u';')) {
        const qsizetype colon = field.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = field.left(colon).trimmed().toUpper();
        const QString value = field.mid(colon + 1).trimmed();
        if (key == QLatin1StringView("MFG") || key == QLatin1StringView("MANUFACTURER"))
            maker = value;
        else if (key == QLatin1StringView("MDL") || key == QLatin1StringView("MODEL"))
            model = value;
    }
    return model.isEmpty() ? QString() : JoinMakerAndModel(maker, model);
}

// A printer's name from sysfs: the USB maker and product strings; when the device has no
// product string, the maker and model of its IEEE 1284 device id; then the USB vendor and
// product ids in the form Windows puts in the device path ("vid_0a5f&pid_0120"); last the
// kernel name ("lp0").
QString UsbPrinterName(const QString& sysDir, const QString& lpName)
{
    QString classEntry;
    // Older kernels put the printer class under "usb" rather than "usbmisc".
    for (const QLatin1StringView className : { QLatin1StringView("usbmisc"), QLatin1StringView("usb") }) {
        const QString candidate = sysDir + QStringLiteral("/class/") + className + u'/' + lpName;
        if (QFileInfo::exists(candidate)) {
            classEntry = candidate;
            break;
        }
    }
    if (classEntry.isEmpty())
        return lpName;

    const QString interfaceDir = DeviceDirOf(classEntry, sysDir);
    if (interfaceDir.isEmpty())
        return lpName;
    const QString usbDir = FindUsbDeviceDir(interfaceDir, sysDir);
    const QString manufacturer
        = usbDir.isEmpty() ? QString() : ReadAttribute(usbDir + QStringLiteral("/manufacturer"));
    const QString product = usbDir.isEmpty() ? QString() : ReadAttribute(usbDir + QStringLiteral("/product"));
    if (!product.isEmpty())
        return JoinMakerAndModel(manufacturer, product);

    const QString fromId = NameFromIeee1284Id(ReadAttribute(interfaceDir + QStringLiteral("/ieee1284_id")));
    if (!fromId.isEmpty())
        return fromId;

    if (!usbDir.isEmpty()) {
        const QString vendorId = ReadAttribute(usbDir + QStringLiteral("/idVendor"));
        const QString productId = ReadAttribute(usbDir + QStringLiteral("/idProduct"));
        if (!vendorId.isEmpty() && !productId.isEmpty())
            return QStringLiteral("vid_") + vendorId.toLower() + QStringLiteral("&pid_")
                + productId.toLower();
    }
    return lpName;
}

} // namespace

std::vector<SerialPortInfo> EnumerateSerialPorts(const QString& root)
{
    const QString rootDir = QDir::cleanPath(root);
    const QString devDir = QDir(rootDir).filePath(QStringLiteral("dev"));
    const QString sysDir = CanonicalDir(QDir(rootDir).filePath(QStringLiteral("sys")));
    const QDir ttyClass(sysDir + QStringLiteral("/class/tty"));

    struct Candidate
    {
        TtyName order;
        QString name;
        QString classEntry;
    };
    std::vector<Candidate> candidates;
    const QStringList names
        = ttyClass.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const auto order = ParseTtyName(name);
        if (!order)
            continue;
        const QString classEntry = ttyClass.filePath(name);
        if (order->rank == 0 && !IsPresentUart(classEntry))
            continue;
        candidates.push_back({ *order, name, classEntry });
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.order.rank != b.order.rank ? a.order.rank < b.order.rank : a.order.number < b.order.number;
    });

    const std::vector<ByIdLink> byId = ReadByIdLinks(devDir);
    std::vector<SerialPortInfo> ports;
    ports.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        const QString deviceDir = DeviceDirOf(candidate.classEntry, sysDir);
        const QString usbDir = deviceDir.isEmpty() ? QString() : FindUsbDeviceDir(deviceDir, sysDir);
        SerialPortInfo port;
        port.devicePath = devDir + u'/' + candidate.name;
        port.friendlyName = SerialFriendlyName(candidate.name, candidate.order.rank != 0, usbDir);
        port.number = int(ports.size()) + 1;
        port.byIdPath = FindByIdLink(byId, port.devicePath);
        ports.push_back(std::move(port));
    }
    return ports;
}

std::vector<UsbPrinterInfo> EnumerateUsbPrinters(const QString& root)
{
    const QString rootDir = QDir::cleanPath(root);
    const QString sysDir = CanonicalDir(QDir(rootDir).filePath(QStringLiteral("sys")));
    const QDir usbDevDir(QDir(rootDir).filePath(QStringLiteral("dev/usb")));

    // The nodes are character devices, which QDir counts as "system" entries.
    std::vector<std::pair<int, QString>> found;
    const QStringList names = usbDevDir.entryList(
        { QStringLiteral("lp*") }, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (const auto number = ParseSmallNumber(QStringView(name).mid(2)))
            found.emplace_back(*number, name);
    }
    std::sort(found.begin(), found.end());
    if (found.size() > size_t(kMaxUsbPrinters))
        found.resize(size_t(kMaxUsbPrinters));

    std::vector<UsbPrinterInfo> printers;
    printers.reserve(found.size());
    for (const auto& [number, name] : found)
        printers.push_back({ usbDevDir.filePath(name), UsbPrinterName(sysDir, name) });
    return printers;
}

QString UsbPrinterItemText(const UsbPrinterInfo& printer)
{
    return QStringLiteral("USB:") + printer.name;
}

QStringList BuildPortList(const std::vector<SerialPortInfo>& found, int largest)
{
    int count = kDefaultPortCount;
    if (!found.empty() && found.back().number > kDefaultPortCount) {
        count = found.back().number;
        if (largest >= 0)
            count = std::min(count, largest);
    }

    QStringList items;
    items.reserve(count);
    for (int k = 1; k <= count; ++k) {
        const auto port = std::find_if(
            found.begin(), found.end(), [k](const SerialPortInfo& p) { return p.number == k; });
        items.append(port != found.end() ? port->friendlyName : QStringLiteral("COM%1").arg(k));
    }
    return items;
}

int PortNumberFromFriendlyName(QStringView friendlyName)
{
    const qsizetype open = friendlyName.indexOf(u'(');
    if (open < 0)
        return 0;
    long long value = 0;
    for (QChar ch : friendlyName.mid(open + 1)) {
        if (ch < u'0' || ch > u'9')
            continue;
        value = value * 10 + (ch.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

QString PortDevicePath(const std::vector<SerialPortInfo>& found, int index)
{
    const auto port = std::find_if(
        found.begin(), found.end(), [index](const SerialPortInfo& p) { return p.number == index + 1; });
    return port != found.end() ? port->devicePath : QString();
}

std::optional<QString> ResolvePort(const QString& given, const std::vector<SerialPortInfo>& found)
{
    if (ParseTcpPort(given))
        return given;
    if (given.startsWith(u'/')) {
        const QFileInfo info(given);
        if (info.exists() && !info.isDir())
            return given;
        return std::nullopt;
    }
    if (!given.startsWith(QLatin1StringView("COM"), Qt::CaseInsensitive))
        return std::nullopt;
    const auto number = ParseSmallNumber(QStringView(given).mid(3));
    if (!number || *number < 1)
        return std::nullopt;
    const QString path = PortDevicePath(found, *number - 1);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
