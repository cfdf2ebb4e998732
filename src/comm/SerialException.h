#pragma once

#include <QString>

#include <stdexcept>

// A system call on a serial port that the system refused. Carries the errno value read right
// after the call returned; GetErrorMessage() gives the system's text for it, which is what the
// dialogs show the user.
class CSerialException : public std::runtime_error
{
public:
    // `call` names the refused operation ("tcsetattr", "write", ...); it only goes into what().
    explicit CSerialException(int error, const char* call = nullptr);

    // The errno value.
    int GetError() const noexcept { return m_error; }

    // The system's text for the error code (strerror), or an empty string when the code is 0.
    QString GetErrorMessage() const;

private:
    int m_error;
};
