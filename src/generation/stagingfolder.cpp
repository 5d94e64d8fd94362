/*
 * Stages a generation run's output in a hidden temporary folder inside the output folder and later
 * moves it in as one set. path() creates the folder with mkdtemp on its first call and returns the
 * same folder on every later call. publish() moves each staged file into the output folder, after
 * first moving any old file of that name into a backups subfolder of the staging folder. Every
 * move is logged so that a failure can be rolled back in reverse order. The destructor deletes the
 * staging folder recursively, so after a successful publish the old files in the backups subfolder
 * go with it.
 */
#include "generation/stagingfolder.h"

#include "config/zeltini.h"
#include "generation/xmlwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sigap {

namespace {

// Used only for error messages, so that paths appear with the platform's separators.
QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Renames a file, the target not existing; the reason of a failure in *error.
bool move(const QString &from, const QString &to, QString *error)
{
    // std::rename goes through the local 8-bit encoding of both paths. errno is read straight
    // after the failing call, before anything else can overwrite it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

// The output path is stored without trailing separators so that the "/" joins below never double
// one. For example, "saida//" becomes "saida". A lone "/" is kept because the loop stops at one
// character.
StagingFolder::StagingFolder(const QString &outputFolder) : m_output(outputFolder)
{
    while (m_output.size() > 1 && (m_output.endsWith(QLatin1Char('/')) || m_output.endsWith(QLatin1Char('\\'))))
        m_output.chop(1);
}

StagingFolder::~StagingFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

// forFile is used only in the error text; a later call returns the existing folder whatever file
// it names. mkdtemp replaces the six X's in place, which is why pattern is a mutable copy that is
// decoded back afterwards.
QString StagingFolder::path(const QString &forFile)
{
    if (!m_path.isEmpty())
        return m_path;
    // A hidden folder of a name no other run uses, readable by this user only.
    QByteArray pattern = QFile::encodeName(m_output + QStringLiteral("/.sigap-geracao-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw ArquivoError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                               .arg(native(m_output + QLatin1Char('/') + forFile),
                                    QString::fromLocal8Bit(std::strerror(errno))));
    m_path = QFile::decodeName(pattern);
    return m_path;
}

void StagingFolder::publish()
{
    // No path() call means nothing was staged, so there is nothing to move.
    if (m_path.isEmpty())
        return;
    // The backups live inside the staging folder. The destructor's recursive removal therefore
    // disposes of the replaced files once publishing has succeeded.
    const QString backups = m_path + QStringLiteral("/.anteriores");
    QDir().mkpath(backups);
    struct Step
    {
        QString from, to;
    };
    // Each Step records one completed rename. Undo walks the steps from last to first: a published
    // file goes back to staging, then its displaced old file goes back into the output folder.
    QList<Step> done; // in the order done, undone backwards
    auto undo = [&] {
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            QString ignored;
            move(it->to, it->from, &ignored);
        }
    };
    // QDir::Files leaves out the backups subfolder, so it is never published. Files are moved in
    // name order.
    const QStringList files = QDir(m_path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        const QString target = m_output + QLatin1Char('/') + name;
        QString error;
        // The old file of that name (in any case) steps aside first, into the staging folder.
        for (const QString &old : entriesNamed(m_output, name)) {
            const QString aside = backups + QLatin1Char('/') + QFileInfo(old).fileName();
            if (!move(old, aside, &error)) {
                undo();
                throw ArquivoError(QStringLiteral("Não foi possível substituir o arquivo \"%1\" pelo novo: %2")
                                       .arg(native(old), error));
            }
            done.append({old, aside});
        }
        // The replacement is moved only after every old entry of that name has been set aside. On
        // failure, the steps already done for this name are undone with all the others.
        if (!move(m_path + QLatin1Char('/') + name, target, &error)) {
            undo();
            throw ArquivoError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(native(target), error));
        }
        done.append({m_path + QLatin1Char('/') + name, target});
    }
}

} // namespace sigap
