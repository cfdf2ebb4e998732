// What the user reads beside "Open fail", and under a failure the scale caused by its silence.

#include "PseudoTerminal.h"

#include "comm/OpenFailReason.h"
#include "comm/SerialException.h"
#include "comm/SerialScaleLine.h"
#include "variables/Locale.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <netdb.h>

namespace {

// The Windows language identifier for German, 0x0407, the same kind of number as
// Locale::kEnglishUS.
constexpr int kGerman = 1031;

// Each reason in English and in German: what happened, and what the user can do about it.
struct ReasonCase
{
    const char* cause;
    // A function and not a finished text, because the wording depends on the locale at the moment
    // of the call. The table is built once, and each entry is then asked in both languages.
    // Lambdas without captures convert to this plain pointer type.
    QString (*reason)();
    const char* english;
    const char* german;
};

// Several codes deliberately share a text, because the user's remedy is the same: EACCES with
// EPERM, ENOENT with ENODEV and ENXIO, EHOSTUNREACH with ENETUNREACH. Without a second argument
// the reason speaks of a serial port or the scale; OpenFailLine::Printer changes the group from
// dialout to lp and the device to the printer. The EAI codes come from getaddrinfo and are a
// number range apart from errno, so they have a function of their own.
const ReasonCase kReasons[] = {
    { "EACCES", [] { return OpenFailReason(EACCES); },
        "Permission denied — the user must be in the group dialout to use serial ports: run sudo adduser "
        "$USER dialout, then log out and in again",
        "Keine Berechtigung — der Benutzer muss für serielle Schnittstellen in der Gruppe dialout sein: sudo "
        "adduser $USER dialout ausführen, dann ab- und wieder anmelden" },
    { "EPERM", [] { return OpenFailReason(EPERM); },
        "Permission denied — the user must be in the group dialout to use serial ports: run sudo adduser "
        "$USER dialout, then log out and in again",
        "Keine Berechtigung — der Benutzer muss für serielle Schnittstellen in der Gruppe dialout sein: sudo "
        "adduser $USER dialout ausführen, dann ab- und wieder anmelden" },
    { "EACCES on a printer", [] { return OpenFailReason(EACCES, OpenFailLine::Printer); },
        "Permission denied — the user must be in the group lp to use the printer: run sudo adduser $USER lp, "
        "then log out and in again",
        "Keine Berechtigung — der Benutzer muss für den Drucker in der Gruppe lp sein: sudo adduser $USER lp "
        "ausführen, dann ab- und wieder anmelden" },
    { "EBUSY", [] { return OpenFailReason(EBUSY); }, "Device or resource busy — another program has it open",
        "Gerät oder Ressource belegt — ein anderes Programm hat es geöffnet" },
    { "ENOENT", [] { return OpenFailReason(ENOENT); },
        "No such device — is the scale switched on and its cable plugged in?",
        "Kein solches Gerät — ist die Waage eingeschaltet und ihr Kabel eingesteckt?" },
    { "ENODEV", [] { return OpenFailReason(ENODEV); },
        "No such device — is the scale switched on and its cable plugged in?",
        "Kein solches Gerät — ist die Waage eingeschaltet und ihr Kabel eingesteckt?" },
    { "ENXIO", [] { return OpenFailReason(ENXIO); },
        "No such device — is the scale switched on and its cable plugged in?",
        "Kein solches Gerät — ist die Waage eingeschaltet und ihr Kabel eingesteckt?" },
    { "ENOENT on a printer", [] { return OpenFailReason(ENOENT, OpenFailLine::Printer); },
        "No such device — is the printer switched on and its cable plugged in?",
        "Kein solches Gerät — ist der Drucker eingeschaltet und sein Kabel eingesteckt?" },
    { "ENOTTY", [] { return OpenFailReason(ENOTTY); }, "Not a serial port", "Keine serielle Schnittstelle" },
    { "ECONNREFUSED", [] { return OpenFailReason(ECONNREFUSED); },
        "Connection refused — the address refused the connection: check the address and port of the serial "
        "device server",
        "Verbindung abgelehnt — die Adresse hat die Verbindung abgewiesen: Adresse und Port des seriellen "
        "Geräteservers prüfen" },
    { "ETIMEDOUT", [] { return OpenFailReason(ETIMEDOUT); },
        "Connection timed out — nothing answered at the address: is the serial device server switched on and "
        "on the network, and is the address right?",
        "Zeitüberschreitung — unter der Adresse hat niemand geantwortet: ist der serielle Geräteserver "
        "eingeschaltet und im Netz, und stimmt die Adresse?" },
    { "EHOSTUNREACH", [] { return OpenFailReason(EHOSTUNREACH); },
        "Address unreachable — is this computer on the network, the serial device server switched on, and "
        "the address right?",
        "Adresse nicht erreichbar — ist dieser Rechner im Netz, der serielle Geräteserver eingeschaltet und "
        "die Adresse richtig?" },
    { "ENETUNREACH", [] { return OpenFailReason(ENETUNREACH); },
        "Address unreachable — is this computer on the network, the serial device server switched on, and "
        "the address right?",
        "Adresse nicht erreichbar — ist dieser Rechner im Netz, der serielle Geräteserver eingeschaltet und "
        "die Adresse richtig?" },
    { "EAI_NONAME", [] { return HostLookupFailReason(EAI_NONAME); },
        "Unknown server name — check the address of the serial device server",
        "Unbekannter Servername — die Adresse des seriellen Geräteservers prüfen" },
    { "EAI_AGAIN", [] { return HostLookupFailReason(EAI_AGAIN); },
        "Unknown server name — check the address of the serial device server",
        "Unbekannter Servername — die Adresse des seriellen Geräteservers prüfen" },
    { "no answer", NoAnswerReason,
        "The scale did not answer — is it switched on, its cable plugged in, and the right port and baud "
        "rate chosen?",
        "Die Waage hat nicht geantwortet — ist sie eingeschaltet, ihr Kabel eingesteckt und der richtige "
        "Anschluss mit der richtigen Baudrate gewählt?" },
};

TEST(OpenFailReason, NamesTheCauseAndWhatToDo)
{
    // The locale is global to the process. EXPECT instead of ASSERT lets the loop finish after a
    // mismatch, so the English setting is restored at the end in any case.
    for (const ReasonCase& c : kReasons) {
        Locale::SetCurrent(Locale::kEnglishUS);
        // The table holds UTF-8 with dashes and umlauts, so it has to be decoded explicitly before
        // the comparison. The cause is printed on failure because several entries share the same
        // text.
        EXPECT_EQ(c.reason(), QString::fromUtf8(c.english)) << c.cause;
        Locale::SetCurrent(kGerman);
        EXPECT_EQ(c.reason(), QString::fromUtf8(c.german)) << c.cause;
    }
    // Later tests in the same process compare English texts and would fail if German stayed
    // active.
    Locale::SetCurrent(Locale::kEnglishUS);
}

// Codes without advice of their own fall back to the general error text, and the printer variant
// makes no difference then. The lookup codes use gai_strerror, since strerror does not know them;
// its result is in the encoding of the system locale, hence fromLocal8Bit.
TEST(OpenFailReason, AnyOtherCauseIsInTheSystemsWords)
{
    EXPECT_EQ(OpenFailReason(EIO), CSerialException(EIO).GetErrorMessage());
    EXPECT_EQ(OpenFailReason(EIO, OpenFailLine::Printer), CSerialException(EIO).GetErrorMessage());
    EXPECT_EQ(HostLookupFailReason(EAI_MEMORY), QString::fromLocal8Bit(::gai_strerror(EAI_MEMORY)));
}

// A pseudo-terminal stands in for the port, so the real open is exercised without any hardware.
TEST(OpenFailReason, APortAnotherProgramHoldsIsBusy)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.IsValid());
    SerialScaleLine first(terminal.SlavePath(), 9600);
    // The first line must be open and stay alive until the second attempt is over, since its hold
    // on the port is what the second one meets. If this open failed, the rest would prove nothing,
    // hence ASSERT.
    ASSERT_TRUE(TryOpen(first));
    SerialScaleLine second(terminal.SlavePath(), 9600);
    // The two lines belong to the same process, so the port has to be held against any further
    // open and not only against other programs.
    EXPECT_FALSE(TryOpen(second));
    EXPECT_EQ(second.OpenError(), QStringLiteral("Device or resource busy — another program has it open"));
}

} // namespace
