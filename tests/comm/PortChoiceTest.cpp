// The ports a window offers, and what the text of its port box chooses.

#include "comm/PortChoice.h"
#include "variables/Locale.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const std::vector<SerialPortInfo> kFound = {
    { QStringLiteral("/dev/ttyS0"), QStringLiteral("Communications Port (ttyS0)"), 1, {} },
    { QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART - FTDI (ttyUSB0)"), 2,
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0") },
};

TEST(PortItems, EntriesWithoutADeviceSaySo)
{
    const std::vector<PortItem> items = SerialPortItems(kFound, 255);
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items[0], (PortItem { "Communications Port (ttyS0)", "/dev/ttyS0" }));
    EXPECT_EQ(items[1], (PortItem { "FT232R USB UART - FTDI (ttyUSB0)", "/dev/ttyUSB0" }));
    EXPECT_EQ(items[4], (PortItem { "COM5 — not connected", {} }));
    EXPECT_EQ(items[19], (PortItem { "COM20 — not connected", {} }));

    Locale::SetCurrent(1031);
    EXPECT_EQ(SerialPortItems({}, 99)[0].text, u"COM1 — nicht angeschlossen");
    Locale::SetCurrent(Locale::kEnglishUS);

    // The print list: the printers first, then the serial ports as above.
    const std::vector<PortItem> print = PrintPortItems(
        { UsbPrinterInfo { QStringLiteral("/dev/usb/lp0"), QStringLiteral("Labelworks LP400") } }, kFound);
    ASSERT_EQ(print.size(), 21u);
    EXPECT_EQ(print[0], (PortItem { "USB:Labelworks LP400", "/dev/usb/lp0" }));
    EXPECT_EQ(print[1], items[0]);
    EXPECT_EQ(print[20], items[19]);
}

TEST(PortItems, TheBoxsTextChoosesAnEntryOrATypedPort)
{
    const std::vector<PortItem> items = SerialPortItems(kFound, 255);
    const struct
    {
        const char* text;
        PortPick pick;
    } cases[] = {
        { "FT232R USB UART - FTDI (ttyUSB0)", { 1, "/dev/ttyUSB0", {} } },
        { "COM5 — not connected", { 4, {}, {} } },
        { "com2", { 1, "/dev/ttyUSB0", {} } },
        { "COM21", { -1, "COM21", "COM21" } }, // no such entry: taken as typed
        { "/dev/pts/7", { -1, "/dev/pts/7", "/dev/pts/7" } },
        { "  /dev/serial/by-id/usb-FTDI_FT232R-if00-port0\n",
            { -1, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0" } },
        { "tcp://192.168.1.50:4001", { -1, "tcp://192.168.1.50:4001", "tcp://192.168.1.50:4001" } },
        { "  ", { -1, {}, {} } },
    };
    for (const auto& c : cases) {
        const PortPick pick = PickPort(items, QString::fromUtf8(c.text));
        EXPECT_EQ(pick.item, c.pick.item) << c.text;
        EXPECT_EQ(pick.port, c.pick.port) << c.text;
        EXPECT_EQ(pick.typed, c.pick.typed) << c.text;
    }
    EXPECT_EQ(ItemOfPort(items, QStringLiteral("/dev/ttyUSB0")), 1);
    EXPECT_EQ(ItemOfPort(items, QStringLiteral("/dev/pts/7")), -1);
    EXPECT_EQ(ItemOfPort(items, {}), -1); // an entry without a device stands for no port
}

TEST(PortItems, ATypedPortIsRememberedBesideTheIndex)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Dalvex.conf");
    {
        QSettings profile(file, QSettings::IniFormat);
        EXPECT_TRUE(LoadTypedPort(profile).isEmpty());
        SaveTypedPort(profile, QStringLiteral("tcp://192.168.1.50:4001"));
    }
    QSettings again(file, QSettings::IniFormat);
    EXPECT_EQ(LoadTypedPort(again), u"tcp://192.168.1.50:4001");
    EXPECT_EQ(again.value("[SET]/PORTPATH").toString(), u"tcp://192.168.1.50:4001");
    SaveTypedPort(again, {});
    EXPECT_FALSE(again.contains("[SET]/PORTPATH"));
}

} // namespace
