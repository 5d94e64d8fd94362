#include "data/enginelock.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace sigap::fb {

namespace {

// A folder only this user can enter: an existing one must be a real folder (not a link) owned
// by this user with no access for others, so that nobody else can place or read lock files.
bool privateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString useOwnLockFolder()
{
    const QByteArray current = qgetenv("FIREBIRD_LOCK");
    if (!current.isEmpty())
        return QFile::decodeName(current);
    QStringList bases;
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty())
        bases << runtime;
    bases << QDir::tempPath();
    const QString name = QStringLiteral("sigap-ro-firebird-%1").arg(::geteuid());
    for (const QString &base : bases) {
        const QString folder = base + QLatin1Char('/') + name;
        if (privateFolder(folder)) {
            ::setenv("FIREBIRD_LOCK", QFile::encodeName(folder).constData(), 1);
            return folder;
        }
    }
    return QString();
}

} // namespace sigap::fb
