/*
 * Maps system error numbers and name lookup codes to texts the user can act on, and puts such a
 * reason under a status.
 */
#include "comm/OpenFailReason.h"

#include "comm/SerialException.h"
#include "variables/UiText.h"

#include <cerrno>

#include <netdb.h>

QString OpenFailReason(int error, OpenFailLine line)
{
    const bool printer = line == OpenFailLine::Printer;
    switch (error) {
    case EACCES:
    case EPERM:
        // Only missing rights and a missing device have separate printer wording; the other causes
        // read the same for both kinds of line.
        return UiText(printer ? "port.printerPermissionDenied" : "port.permissionDenied");
    case EBUSY:
        return UiText("port.busy");
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return UiText(printer ? "port.printerNoDevice" : "port.noDevice");
    case ENOTTY:
        return UiText("port.notSerial");
    case ECONNREFUSED:
        return UiText("port.connectionRefused");
    case ETIMEDOUT:
        return UiText("port.timedOut");
    case EHOSTUNREACH:
    case ENETUNREACH:
        return UiText("port.unreachable");
    default:
        return CSerialException(error).GetErrorMessage();
    }
}

QString HostLookupFailReason(int lookupError)
{
    switch (lookupError) {
    case EAI_NONAME:
    case EAI_AGAIN:
    case EAI_FAIL:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return UiText("port.hostNotFound");
    default:
        // The C library returns this text in the locale's encoding, hence the conversion.
        return QString::fromLocal8Bit(::gai_strerror(lookupError));
    }
}

QString NoAnswerReason()
{
    return UiText("transfer.noAnswer");
}

QString StatusWithReason(const QString& status, const QString& reason)
{
    return reason.isEmpty() ? status : status + u'\n' + reason;
}
