// SIGINT, SIGTERM and SIGHUP handled by the program itself (see termination.h).
#include "data/termination.h"

#include <ibase.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace sigap::termination {

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_pending = 0;
std::atomic<int> g_deferrals{0};
std::atomic<bool> g_installed{false};
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int signal)
{
    if (g_deferrals.load() == 0) {
        // Nobody asked to hear of it: end as the default action would.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    if (g_pending == 0)
        g_pending = signal;
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// The client library's shutdown, started by its own signal handler, is refused: the signal
// reached the program's handler too (the library calls the handler it found) and the
// program decides.
int refuseSignalShutdown(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

void setHandler(int signal)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void install()
{
    if (g_installed.exchange(true))
        return;
    if (::pipe(g_pipe) == 0) {
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
    for (int s : kSignals)
        setHandler(s);

    // The signals are taken by one thread of the program's own, never by a thread of the
    // database engine: a wait of the engine's broken by a signal leaves its threads unable to
    // let the last connection go for seconds. The calling thread and every thread started
    // after it (the engine's) keep them blocked; the thread below waits for them.
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    std::thread([] {
        for (;;)
            ::pause(); // the handler runs here
    }).detach();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void reclaim()
{
    if (!g_installed.load())
        return;
    for (int s : kSignals) {
        struct sigaction current = {};
        if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler != onSignal)
            setHandler(s);
    }
}

Deferral::Deferral() { ++g_deferrals; }
Deferral::~Deferral() { --g_deferrals; }

int pending() { return g_pending; }

void clear()
{
    g_pending = 0;
    char buffer[64];
    if (g_pipe[0] >= 0)
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
}

int notifierFd() { return g_pipe[0]; }

} // namespace sigap::termination
