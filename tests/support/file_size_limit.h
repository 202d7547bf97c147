// Running a piece of code as on a nearly full disk: every file it writes is limited in size.
#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace movra::test {

// Runs `write` with every file limited to `limit` bytes, so writes past it fail for real (with
// EFBIG, the signal being ignored meanwhile); this works for root too, unlike folder
// permissions. Returns what `write` returned.
template <typename Write>
auto underFileSizeLimit(rlim_t limit, Write write)
{
    struct rlimit saved {};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        qFatal("getrlimit failed");
    struct rlimit small = saved;
    small.rlim_cur = limit;
    const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        qFatal("setrlimit failed");
    struct Restore {
        const struct rlimit &limits;
        sighandler_t handler;
        ~Restore()
        {
            setrlimit(RLIMIT_FSIZE, &limits);
            signal(SIGXFSZ, handler);
        }
    } restore{saved, previous};
    return write();
}

} // namespace movra::test
