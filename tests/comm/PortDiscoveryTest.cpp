#include "comm/PortDiscovery.h"
#include "comm/PortChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small copy of the parts of sysfs and /dev that discovery reads, laid out as the kernel and
// udev lay them out: class entries are relative links into /sys/devices, a tty's `device` link
// leads to the device the driver bound, and the USB device directory (with idVendor and the
// string descriptors) sits above the interface. Device nodes are FIFOs, which like the real
// character devices are neither files nor directories.
class FakeSystem
{
public:
    FakeSystem()
    {
        // The root hub above every USB device: it has strings of its own that must never be taken
        // for those of a device plugged into it.
        AddUsbDevice(kHub, "1d6b", "0003", "xHCI Host Controller", "Linux 6.1.0 xhci-hcd");
    }

    QString Root() const { return m_dir.path(); }
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    void MakeDir(const QString& relative) const
    {
        ASSERT_TRUE(QDir().mkpath(Path(relative))) << relative.toStdString();
    }

    void Write(const QString& relative, const QString& text) const
    {
        MakeDir(QFileInfo(relative).path());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(text.toUtf8());
    }

    void Link(const QString& relative, const QString& target) const
    {
        MakeDir(QFileInfo(relative).path());
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(Path(relative)).constData()),
            0)
            << relative.toStdString();
    }

    void Node(const QString& relative) const
    {
        MakeDir(QFileInfo(relative).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path(relative)).constData(), 0600), 0) << relative.toStdString();
    }

    // A USB device under sys/devices; an empty string leaves its attribute out.
    void AddUsbDevice(const QString& usbPath, const QString& vendorId, const QString& productId,
        const QString& product, const QString& manufacturer) const
    {
        const QString dir = QStringLiteral("sys/devices/") + usbPath;
        MakeDir(dir);
        Attribute(dir + QStringLiteral("/idVendor"), vendorId);
        Attribute(dir + QStringLiteral("/idProduct"), productId);
        Attribute(dir + QStringLiteral("/product"), product);
        Attribute(dir + QStringLiteral("/manufacturer"), manufacturer);
    }

    // A usb-serial adapter port: <device>/<interface>/ttyUSBn/tty/ttyUSBn.
    void AddUsbSerial(
        const QString& tty, const QString& usbPath, const QString& product, const QString& manufacturer) const
    {
        AddUsbDevice(usbPath, "0403", "6001", product, manufacturer);
        const QString iface = usbPath + u'/' + QFileInfo(usbPath).fileName() + QStringLiteral(":1.0");
        const QString port = iface + u'/' + tty;
        Write(QStringLiteral("sys/devices/") + iface + QStringLiteral("/bInterfaceClass"), "ff\n");
        Write(QStringLiteral("sys/devices/") + port + QStringLiteral("/port_number"), "0\n");
        AddTty(tty, port + QStringLiteral("/tty/") + tty, QStringLiteral("../../../") + tty);
    }

    // A communications-class device: <device>/<interface>/tty/ttyACMn.
    void AddAcm(
        const QString& tty, const QString& usbPath, const QString& product, const QString& manufacturer) const
    {
        AddUsbDevice(usbPath, "2341", "0043", product, manufacturer);
        const QString ifaceName = QFileInfo(usbPath).fileName() + QStringLiteral(":1.0");
        Write(
            QStringLiteral("sys/devices/") + usbPath + u'/' + ifaceName + QStringLiteral("/bInterfaceClass"),
            "02\n");
        AddTty(tty, usbPath + u'/' + ifaceName + QStringLiteral("/tty/") + tty,
            QStringLiteral("../../../") + ifaceName);
    }

    // A ttyS port of the 8250 driver under `parent` (a PNP or platform device); `type` is the
    // value of its type attribute (none: no attribute); without `deviceLink` nothing backs it.
    void AddUart(
        const QString& tty, const QString& parent, std::optional<int> type, bool deviceLink = true) const
    {
        const QString ttyPath = parent + QStringLiteral("/tty/") + tty;
        AddTty(tty, ttyPath,
            deviceLink ? QStringLiteral("../../../") + QFileInfo(parent).fileName() : QString());
        if (type)
            Attribute(
                QStringLiteral("sys/devices/") + ttyPath + QStringLiteral("/type"), QString::number(*type));
    }

    // A tty of no interest to discovery (a virtual console, a pseudo-terminal master...).
    void AddVirtualTty(const QString& tty) const
    {
        AddTty(tty, QStringLiteral("virtual/tty/") + tty, QString());
    }

    // A USB printer: dev/usb/lpN, and its usbmisc class entry under the printer interface.
    void AddPrinter(const QString& lp, const QString& usbPath, const QString& vendorId,
        const QString& productId, const QString& product, const QString& manufacturer,
        const QString& ieee1284Id) const
    {
        Node(QStringLiteral("dev/usb/") + lp);
        AddUsbDevice(usbPath, vendorId, productId, product, manufacturer);
        const QString ifaceName = QFileInfo(usbPath).fileName() + QStringLiteral(":1.0");
        const QString iface = QStringLiteral("sys/devices/") + usbPath + u'/' + ifaceName;
        Attribute(iface + QStringLiteral("/ieee1284_id"), ieee1284Id);
        const QString entry = iface + QStringLiteral("/usbmisc/") + lp;
        Write(entry + QStringLiteral("/dev"), "180:0\n");
        Link(entry + QStringLiteral("/device"), QStringLiteral("../../../") + ifaceName);
        Link(QStringLiteral("sys/class/usbmisc/") + lp,
            QStringLiteral("../../devices/") + usbPath + u'/' + ifaceName + QStringLiteral("/usbmisc/") + lp);
    }

    static inline const QString kHub = QStringLiteral("pci0000:00/0000:00:14.0/usb1");

private:
    void Attribute(const QString& relative, const QString& value) const
    {
        if (!value.isEmpty())
            Write(relative, value + u'\n');
    }

    // The device directory sys/devices/<ttyPath>, its class entry, its `device` link (when
    // `deviceLink` is not empty) and its node in dev.
    void AddTty(const QString& tty, const QString& ttyPath, const QString& deviceLink) const
    {
        const QString dir = QStringLiteral("sys/devices/") + ttyPath;
        Write(dir + QStringLiteral("/dev"), "188:0\n");
        if (!deviceLink.isEmpty())
            Link(dir + QStringLiteral("/device"), deviceLink);
        Link(QStringLiteral("sys/class/tty/") + tty, QStringLiteral("../../devices/") + ttyPath);
        Node(QStringLiteral("dev/") + tty);
    }

    QTemporaryDir m_dir;
};

std::vector<SerialPortInfo> Ports(std::initializer_list<std::pair<int, const char*>> numbersAndNames)
{
    std::vector<SerialPortInfo> ports;
    for (const auto& [number, name] : numbersAndNames)
        ports.push_back({ QStringLiteral("/dev/port%1").arg(number), QString::fromUtf8(name), number, {} });
    return ports;
}

QStringList DefaultList(int count)
{
    QStringList items;
    for (int k = 1; k <= count; ++k)
        items.append(QStringLiteral("COM%1").arg(k));
    return items;
}

TEST(PortDiscovery, SerialPortsComeByKindThenNumberAndAreNumberedFromOne)
{
    FakeSystem sys;
    // Made in an order unlike the wanted one; by name alone ttyACM0 would come first and
    // ttyUSB10 before ttyUSB2.
    sys.AddAcm("ttyACM0", FakeSystem::kHub + "/1-4", "Arduino Uno", "Arduino (www.arduino.cc)");
    sys.AddUsbSerial(
        "ttyUSB10", FakeSystem::kHub + "/1-3", "USB-Serial Controller", "Prolific Technology Inc.");
    sys.AddUsbSerial("ttyUSB2", FakeSystem::kHub + "/1-2", "FT232R USB UART", "FTDI");
    sys.AddUart("ttyS1", "pnp0/00:05", 4);
    sys.AddUart("ttyS0", "pnp0/00:04", 4);
    sys.AddVirtualTty("tty0");
    sys.AddVirtualTty("ttyp0");
    sys.AddVirtualTty("console");

    const auto ports = EnumerateSerialPorts(sys.Root());

    const char* const expected[] = { "ttyS0", "ttyS1", "ttyUSB2", "ttyUSB10", "ttyACM0" };
    ASSERT_EQ(ports.size(), std::size(expected));
    for (size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ports[i].devicePath, sys.Path(QStringLiteral("dev/") + expected[i])) << i;
        EXPECT_EQ(ports[i].number, int(i) + 1) << i;
    }
}

TEST(PortDiscovery, FriendlyNamesComeFromTheUsbDeviceAboveTheTty)
{
    FakeSystem sys;
    sys.AddUart("ttyS0", "pnp0/00:04", 4);
    sys.AddUsbSerial("ttyUSB0", FakeSystem::kHub + "/1-1", "USB-Serial Controller", "");
    sys.AddUsbSerial("ttyUSB1", FakeSystem::kHub + "/1-2", "FT232R USB UART", "FTDI");
    // A CH340 that gives no strings: the hub's strings must not be used in their place.
    sys.AddUsbSerial("ttyUSB2", FakeSystem::kHub + "/1-3", "", "");
    sys.AddUsbSerial("ttyUSB3", FakeSystem::kHub + "/1-5", "", "Silicon Labs");
    // Behind an external hub: 1-6 is the hub, 1-6.2 the adapter.
    sys.AddUsbDevice(FakeSystem::kHub + "/1-6", "05e3", "0608", "USB2.0 Hub", "");
    sys.AddUsbSerial(
        "ttyUSB4", FakeSystem::kHub + "/1-6/1-6.2", "CP2102 USB to UART Bridge Controller", "Silicon Labs");
    sys.AddAcm("ttyACM0", FakeSystem::kHub + "/1-4", "Arduino Uno", "Arduino (www.arduino.cc)");

    const auto ports = EnumerateSerialPorts(sys.Root());

    const char* const expected[] = {
        "Communications Port (ttyS0)",
        "USB-Serial Controller (ttyUSB0)",
        "FT232R USB UART - FTDI (ttyUSB1)",
        "USB Serial Port (ttyUSB2)",
        "Silicon Labs (ttyUSB3)",
        "CP2102 USB to UART Bridge Controller - Silicon Labs (ttyUSB4)",
        "Arduino Uno - Arduino (www.arduino.cc) (ttyACM0)",
    };
    ASSERT_EQ(ports.size(), std::size(expected));
    for (size_t i = 0; i < ports.size(); ++i)
        EXPECT_EQ(ports[i].friendlyName, QString::fromUtf8(expected[i])) << i;
}

TEST(PortDiscovery, BuiltInPortsWithoutAUartAreLeftOut)
{
    FakeSystem sys;
    sys.AddUart("ttyS0", "pnp0/00:04", 4); // 16550A found by the driver
    sys.AddUart("ttyS1", "pnp0/00:05", 0); // listed by firmware, nothing answered
    sys.AddUart("ttyS2", "platform/serial8250", 0); // one of the driver's spare ports
    sys.AddUart("ttyS3", "pci0000:00/0000:00:16.3", std::nullopt); // a driver without the attribute
    sys.AddUart("ttyS4", "platform/serial8250", 4, false); // nothing behind the name

    const auto ports = EnumerateSerialPorts(sys.Root());

    QStringList names;
    for (const auto& port : ports)
        names.append(QFileInfo(port.devicePath).fileName());
    EXPECT_EQ(names, (QStringList { "ttyS0", "ttyS3" }));
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[1].number, 2);
}

TEST(PortDiscovery, ByIdLinksAreFoundForTheirOwnDevice)
{
    FakeSystem sys;
    sys.AddUsbSerial("ttyUSB1", FakeSystem::kHub + "/1-2", "FT232R USB UART", "FTDI");
    sys.AddUsbSerial("ttyUSB10", FakeSystem::kHub + "/1-3", "FT232R USB UART", "FTDI");
    sys.AddAcm("ttyACM0", FakeSystem::kHub + "/1-4", "Arduino Uno", "Arduino (www.arduino.cc)");
    sys.Link("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB10");
    sys.Link("dev/serial/by-id/usb-Arduino__www.arduino.cc__0043_7563331-if00", "../../ttyACM0");
    // by-path links are not by-id names.
    sys.Link("dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "../../ttyUSB1");

    // A root given with a trailing slash changes nothing.
    const auto ports = EnumerateSerialPorts(sys.Root() + u'/');

    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].devicePath, sys.Path("dev/ttyUSB1"));
    EXPECT_EQ(ports[0].byIdPath, QString());
    EXPECT_EQ(ports[1].byIdPath, sys.Path("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    EXPECT_EQ(ports[2].byIdPath, sys.Path("dev/serial/by-id/usb-Arduino__www.arduino.cc__0043_7563331-if00"));
}

TEST(PortDiscovery, NoSerialHardwareGivesNoPortsAndTheDefaultList)
{
    FakeSystem empty; // no sys/class/tty at all
    EXPECT_TRUE(EnumerateSerialPorts(empty.Root()).empty());
    EXPECT_TRUE(EnumerateSerialPorts(empty.Path("no/such/root")).empty());

    FakeSystem consolesOnly;
    consolesOnly.AddVirtualTty("tty1");
    consolesOnly.AddUart("ttyS0", "platform/serial8250", 0);
    const auto ports = EnumerateSerialPorts(consolesOnly.Root());
    EXPECT_TRUE(ports.empty());

    for (int largest : { 255, kNoPortLimit, 99 })
        EXPECT_EQ(BuildPortList(ports, largest), DefaultList(20)) << largest;
}

TEST(PortDiscovery, DiscoveredPortsNameTheirEntriesInTheList)
{
    FakeSystem sys;
    sys.AddUart("ttyS0", "pnp0/00:04", 4);
    sys.AddUsbSerial("ttyUSB0", FakeSystem::kHub + "/1-2", "FT232R USB UART", "FTDI");

    const auto ports = EnumerateSerialPorts(sys.Root());
    const QStringList items = BuildPortList(ports, 255);

    QStringList expected = DefaultList(20);
    expected[0] = QStringLiteral("Communications Port (ttyS0)");
    expected[1] = QStringLiteral("FT232R USB UART - FTDI (ttyUSB0)");
    EXPECT_EQ(items, expected);
    EXPECT_EQ(PortDevicePath(ports, 1), sys.Path("dev/ttyUSB0"));
}

TEST(PortDiscovery, UsbPrinterNamesComeFromSysfs)
{
    FakeSystem sys;
    const struct
    {
        const char* lp;
        const char* product;
        const char* manufacturer;
        const char* ieee1284Id;
        const char* name;
    } cases[] = {
        { "lp0", "LW LP400-203dpi ZPL", "Labelworks Ltd", "MFG:Labelworks;MDL:LP400;",
            "Labelworks Ltd LW LP400-203dpi ZPL" },
        { "lp1", "", "", "MFG:Labelworks;CMD:ZPL;MDL:LP400;CLS:PRINTER;", "Labelworks LP400" },
        { "lp2", "", "", "MANUFACTURER:Godex;COMMAND SET:EZPL;MODEL:G500;", "Godex G500" },
        { "lp3", "G500", "", "", "G500" },
        { "lp4", "GODEX G500", "Godex", "", "GODEX G500" },
        { "lp5", "", "", "CMD:TSPL;", "vid_0a5f&pid_0120" },
    };
    int port = 1;
    for (const auto& c : cases)
        sys.AddPrinter(c.lp, FakeSystem::kHub + QStringLiteral("/1-%1").arg(port++), "0A5F", "0120",
            c.product, c.manufacturer, c.ieee1284Id);
    sys.Node("dev/usb/lp6"); // a node without a sysfs entry

    const auto printers = EnumerateUsbPrinters(sys.Root());

    ASSERT_EQ(printers.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(printers[i].devicePath, sys.Path(QStringLiteral("dev/usb/") + cases[i].lp)) << i;
        EXPECT_EQ(printers[i].name, QString::fromUtf8(cases[i].name)) << i;
    }
    EXPECT_EQ(printers.back().name, QStringLiteral("lp6"));
    EXPECT_EQ(UsbPrinterItemText(printers[1]), QStringLiteral("USB:Labelworks LP400"));
}

TEST(PortDiscovery, AtMostTenUsbPrintersInNumberOrder)
{
    FakeSystem sys;
    for (int n = 11; n >= 0; --n)
        sys.Node(QStringLiteral("dev/usb/lp%1").arg(n));
    sys.Node("dev/usb/hiddev0");
    sys.Node("dev/usb/lpx");

    const auto printers = EnumerateUsbPrinters(sys.Root());

    ASSERT_EQ(printers.size(), 10u);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(printers[n].devicePath, sys.Path(QStringLiteral("dev/usb/lp%1").arg(n))) << n;

    FakeSystem none;
    EXPECT_TRUE(EnumerateUsbPrinters(none.Root()).empty());
}

TEST(PortDiscovery, PortListRule)
{
    const struct
    {
        const char* what;
        std::vector<SerialPortInfo> found;
        int largest;
        int count;
        std::map<int, const char*> named; // entry number -> text other than "COMk"
    } cases[] = {
        { "none found", {}, 255, 20, {} },
        { "3 then 25", Ports({ { 3, "Three (COM3)" }, { 25, "Twenty-five (COM25)" } }), 255, 25,
            { { 3, "Three (COM3)" }, { 25, "Twenty-five (COM25)" } } },
        { "25 then 3: only the last counts", Ports({ { 25, "Twenty-five (COM25)" }, { 3, "Three (COM3)" } }),
            255, 20, { { 3, "Three (COM3)" } } },
        { "last is 20", Ports({ { 20, "Twenty" } }), 255, 20, { { 20, "Twenty" } } },
        { "last is 21", Ports({ { 21, "Twenty-one" } }), 255, 21, { { 21, "Twenty-one" } } },
        { "300, download dialog", Ports({ { 300, "Far" } }), 255, 255, {} },
        { "300, print dialog", Ports({ { 300, "Far" } }), kNoPortLimit, 300, { { 300, "Far" } } },
        { "300, PLU program", Ports({ { 300, "Far" } }), 99, 99, {} },
        { "same number twice", Ports({ { 5, "First (COM5)" }, { 5, "Second (COM5)" } }), 255, 20,
            { { 5, "First (COM5)" } } },
        { "number 0 names nothing", Ports({ { 0, "Odd" } }), 255, 20, {} },
    };
    for (const auto& c : cases) {
        QStringList expected = DefaultList(c.count);
        for (const auto& [number, text] : c.named)
            expected[number - 1] = QString::fromUtf8(text);
        EXPECT_EQ(BuildPortList(c.found, c.largest), expected) << c.what;
    }
}

TEST(PortDiscovery, PrintDialogListsUsbPrintersFirst)
{
    const std::vector<UsbPrinterInfo> printers
        = { { "/dev/usb/lp0", "Labelworks LP400" }, { "/dev/usb/lp1", "lp1" } };
    const auto found = Ports({ { 2, "Two" }, { 30, "Thirty" } });

    const std::vector<PortItem> items = PrintPortItems(printers, found);

    ASSERT_EQ(items.size(), 2u + 30u);
    EXPECT_EQ(items[0], (PortItem { "USB:Labelworks LP400", "/dev/usb/lp0" }));
    EXPECT_EQ(items[1], (PortItem { "USB:lp1", "/dev/usb/lp1" }));
    EXPECT_EQ(items[2], (PortItem { "COM1 — not connected", {} }));
    EXPECT_EQ(items[3], (PortItem { "Two", "/dev/port2" }));
    EXPECT_EQ(items[31], (PortItem { "Thirty", "/dev/port30" }));
    const std::vector<PortItem> none = PrintPortItems({}, {});
    ASSERT_EQ(none.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(none[size_t(i)], (PortItem { DefaultList(20)[i] + " — not connected", {} })) << i;
}

TEST(PortDiscovery, PortNumberFromFriendlyName)
{
    const struct
    {
        const char* name;
        int number;
    } cases[] = {
        { "Communications Port (COM1)", 1 },
        { "USB Serial Port (COM12)", 12 },
        { "Adapter (Port 2) (COM5)", 25 },
        { "Port 7 (COM3)", 3 }, // digits before the parenthesis do not count
        { "Printer Port (LPT1) 2", 12 },
        { "Communications Port", 0 },
        { "COM4", 0 },
        { "Modem (none)", 0 },
        { "", 0 },
        { "(COM007)", 7 },
        { "Port (COM\u0663)", 0 }, // an Arabic-Indic three is not a decimal digit here
        { "Port (COM99999999999)", 0 }, // does not fit
        { "Port (COM2147483647)", 2147483647 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortNumberFromFriendlyName(QString::fromUtf8(c.name)), c.number) << c.name;
}

TEST(PortDiscovery, PortDevicePathGoesByNumber)
{
    const auto found = Ports({ { 1, "One" }, { 3, "Three" } });
    const struct
    {
        int index;
        const char* path;
    } cases[] = { { 0, "/dev/port1" }, { 1, "" }, { 2, "/dev/port3" }, { 3, "" }, { -1, "" } };
    for (const auto& c : cases)
        EXPECT_EQ(PortDevicePath(found, c.index), QString::fromUtf8(c.path)) << c.index;
}

TEST(PortDiscovery, ResolvePort)
{
    FakeSystem sys;
    sys.Node("dev/pts/7");
    sys.Write("dev/ttyFake", "");
    const auto found = Ports({ { 1, "One" }, { 2, "Two" }, { 4, "Four" } });
    const QString pts = sys.Path("dev/pts/7");

    const struct
    {
        QString given;
        std::optional<QString> resolved;
    } cases[] = {
        { pts, pts },
        { sys.Path("dev/ttyFake"), sys.Path("dev/ttyFake") },
        { sys.Path("dev/ttyUSB9"), std::nullopt }, // not there
        { sys.Path("dev/pts"), std::nullopt }, // a directory
        { "COM1", QStringLiteral("/dev/port1") },
        { "com2", QStringLiteral("/dev/port2") },
        { "COM4", QStringLiteral("/dev/port4") },
        { "COM04", QStringLiteral("/dev/port4") },
        { "COM3", std::nullopt }, // no such port found
        { "COM5", std::nullopt },
        { "COM0", std::nullopt },
        { "COM", std::nullopt },
        { "COM-1", std::nullopt },
        { "COM1x", std::nullopt },
        { " COM1", std::nullopt },
        { "ttyUSB0", std::nullopt },
        { "dev/pts/7", std::nullopt }, // relative
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePort(c.given, found), c.resolved) << c.given.toStdString();
}

} // namespace
