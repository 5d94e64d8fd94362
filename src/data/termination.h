// SIGINT, SIGTERM and SIGHUP handled by the program itself.
//
// The database client library takes SIGINT and SIGTERM when it attaches its first database
// and answers them by shutting the engine down under the program's feet (every open
// connection fails with "connection shutdown") while the process goes on. Once install()
// has run, the program keeps these signals: the handlers are put back after every attach,
// and the library's own shutdown on a signal is refused.
//
// What a signal does depends on whether some work asked to hear of it:
//  - inside a Deferral (a generation run, the desktop program) it is recorded: pending()
//    returns it and one byte is written to notifierFd(), for an event loop to wake up;
//  - otherwise the process ends at once, killed by that signal as it would have been
//    without handlers (nothing of the program's files is written without a Deferral).
#pragma once

namespace sigap::termination {

// Installs the handlers and refuses the client library's shutdown on a signal. Idempotent.
void install();

// Puts the program's handlers back where another component replaced them. Does nothing
// before install(). Called after every attach.
void reclaim();

// While at least one Deferral lives, signals are recorded instead of ending the process.
class Deferral
{
public:
    Deferral();
    ~Deferral();
    Deferral(const Deferral &) = delete;
    Deferral &operator=(const Deferral &) = delete;
};

// The first signal recorded since the last clear() (SIGINT, SIGTERM or SIGHUP), 0 if none.
int pending();
void clear();

// The read end of a non-blocking pipe that receives one byte per signal recorded; -1 before
// install().
int notifierFd();

// The exit status of a program ended by a signal, as a shell reports it: 128 + number.
inline int exitStatus(int signal) { return 128 + signal; }

} // namespace sigap::termination
