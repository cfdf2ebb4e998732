// What the user reads beside "Open fail".

#include "PseudoTerminal.h"

#include "comm/OpenFailReason.h"
#include "comm/SerialException.h"
#include "comm/SerialScaleLine.h"
#include "variables/Locale.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(OpenFailReason, NamesTheCauseAndWhatToDo)
{
    const struct
    {
        int error;
        QString reason;
    } cases[] = {
        { EACCES, QStringLiteral("Permission denied — add your user to the dialout group and log in again") },
        { EPERM, QStringLiteral("Permission denied — add your user to the dialout group and log in again") },
        { EBUSY, QStringLiteral("Device or resource busy — another program has it open") },
        { ENOENT, QStringLiteral("No such device") },
        { ENODEV, QStringLiteral("No such device") },
        { ENXIO, QStringLiteral("No such device") },
        { ENOTTY, QStringLiteral("Not a serial port") },
        // anything else in the system's words
        { ECONNREFUSED, CSerialException(ECONNREFUSED).GetErrorMessage() },
        { EIO, CSerialException(EIO).GetErrorMessage() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenFailReason(c.error), c.reason) << c.error;

    // in the interface language
    Locale::SetCurrent(1031);
    EXPECT_EQ(OpenFailReason(EBUSY),
        QStringLiteral("Gerät oder Ressource belegt — ein anderes Programm hat es geöffnet"));
    Locale::SetCurrent(Locale::kEnglishUS);
}

TEST(OpenFailReason, APortAnotherProgramHoldsIsBusy)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.IsValid());
    SerialScaleLine first(terminal.SlavePath(), 9600);
    ASSERT_TRUE(TryOpen(first));
    SerialScaleLine second(terminal.SlavePath(), 9600);
    EXPECT_FALSE(TryOpen(second));
    EXPECT_EQ(second.OpenError(), QStringLiteral("Device or resource busy — another program has it open"));
}

} // namespace
