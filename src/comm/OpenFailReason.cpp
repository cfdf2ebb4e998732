#include "comm/OpenFailReason.h"

#include "comm/SerialException.h"
#include "variables/UiText.h"

#include <cerrno>

QString OpenFailReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return UiText("port.permissionDenied");
    case EBUSY:
        return UiText("port.busy");
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return UiText("port.noDevice");
    case ENOTTY:
        return UiText("port.notSerial");
    default:
        return CSerialException(error).GetErrorMessage();
    }
}
