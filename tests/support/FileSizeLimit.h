#pragma once

// A limit on the size of the files the process writes (RLIMIT_FSIZE), for the lifetime of the
// object: the file system takes only part of the bytes, as a full disk would. SIGXFSZ is
// ignored meanwhile, so that a write past the limit fails with EFBIG instead of ending the
// process. The previous limit and the previous handler of SIGXFSZ come back at the end.

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit
{
    using SignalAction = struct sigaction;

public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        SignalAction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_handlerSet = ::sigaction(SIGXFSZ, &ignore, &m_previousHandler) == 0;
        if (::getrlimit(RLIMIT_FSIZE, &m_previousLimit) != 0)
            return;
        rlimit limit = m_previousLimit;
        limit.rlim_cur = bytes;
        m_limitSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_limitSet)
            ::setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        if (m_handlerSet)
            ::sigaction(SIGXFSZ, &m_previousHandler, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit holds and SIGXFSZ is ignored.
    bool Active() const { return m_limitSet && m_handlerSet; }

private:
    SignalAction m_previousHandler {};
    rlimit m_previousLimit {};
    bool m_handlerSet = false;
    bool m_limitSet = false;
};
