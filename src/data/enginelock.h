// Where the embedded engine keeps its lock files. By default that is one folder shared by every
// system user of the machine (/tmp/firebird), and whoever creates it first decides who else may
// use it: a second user of the workstation is then locked out. The program gives each system
// user a lock folder of their own instead. The engine still refuses a second program on the same
// local database file whatever folder it uses: it locks the file itself.
#pragma once

#include <QString>

namespace sigap::fb {

// Sets FIREBIRD_LOCK to this system user's own lock folder (created with mode 0700), unless
// FIREBIRD_LOCK is set already (an administrator's choice, or a test's). Must run before the
// first database is opened. Returns the folder used; empty when none could be made (the
// engine's default then applies).
QString useOwnLockFolder();

} // namespace sigap::fb
