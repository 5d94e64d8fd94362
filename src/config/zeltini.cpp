// Reading "Zelt.ini", composing the installation's locations from it (PEGA_CAMINHO) and
// mapping composed workstation paths onto this file system.
#include "config/zeltini.h"

#include "base/win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>

namespace sigap {

// ---- the ini file ---------------------------------------------------------

namespace {

// The text of the file. Windows ini files are ANSI (here Windows-1252); a file saved with a
// byte-order mark (Notepad's "UTF-8" or "Unicode") is decoded accordingly, so that its first
// section header is still recognised.
QString iniText(const QByteArray &bytes)
{
    // The UTF-8 mark is three bytes and is stripped before decoding; the UTF-16 marks below are
    // two bytes each and are stripped the same way.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        return decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16BE);
        return decode(bytes.mid(2));
    }
    // Without any of these marks, every byte is read as Windows-1252.
    return decode1252(bytes);
}

// A value as the Windows profile functions return it: blanks around it removed, and one
// pair of enclosing quotes (double or single) removed.
QString iniValue(QString value)
{
    value = value.trimmed();
    // Quotes are stripped only when the same quote character opens and closes the value. For
    // example, 'C:\X' becomes C:\X, while "C:\X' is kept as it is. A single quote character (size
    // 1) is left alone.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Every key of section "ZELT" (keys upper-cased; the first occurrence of a key wins).
QHash<QString, QString> readSection(const QByteArray &bytes)
{
    QHash<QString, QString> keys;
    const QString text = iniText(bytes);
    bool inZelt = false;
    // Splitting on LF alone covers both LF and CR LF files, because the trim below removes the
    // leftover CR.
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed(); // also drops the CR of CR LF
        // Only a line whose first non-blank character is ";" is a comment. A ";" later in a value
        // stays part of the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = int(line.indexOf(QLatin1Char(']')));
            // A header without "]" takes the rest of the line as its name. "[ zelt ]" yields
            // "zelt", which matches case-insensitively.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // Each header switches inZelt, so keys before the first header and keys in other
            // sections are skipped. A second [ZELT] section is read again, but its repeated keys
            // lose to the first ones.
            inZelt = name.compare(QLatin1String("ZELT"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inZelt)
            continue;
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // A line without "=", or starting with it (an empty key), is ignored.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        // Keys are upper-cased before the test, so "Ano" and "ANO" are the same key and only the
        // first value is kept.
        if (!keys.contains(key))
            keys.insert(key, iniValue(line.mid(eq + 1)));
    }
    return keys;
}

} // namespace

QStringList ZeltIni::searchFolders()
{
    // Without an application object (tools, early start-up) the executable is found by the
    // link the system keeps for the running process.
    const QString folder = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    return searchFolders(folder);
}

QStringList ZeltIni::searchFolders(const QString &executableFolder)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config)) // relative values are ignored, as the XDG rules say
        config = QDir::homePath() + QStringLiteral("/.config");
    // There are always three folders with the executable's first, so a portable installation's
    // file shadows the user and system ones.
    return {executableFolder, config + QStringLiteral("/sigap-ro"), QStringLiteral("/etc/sigap-ro")};
}

QString ZeltIni::locate(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = pathIn(folder);
        if (QFileInfo(path).isFile())
            return path;
    }
    // When no folder holds the file, the first folder's path is still returned. An empty list
    // falls back to a bare name relative to the current directory.
    return folders.isEmpty() ? QStringLiteral("Zelt.ini") : pathIn(folders.first());
}

QString ZeltIni::defaultPath()
{
    return locate(searchFolders());
}

QString ZeltIni::pathIn(const QString &folder)
{
    const QString found = findFile(folder, QStringLiteral("Zelt.ini"));
    return found.isEmpty() ? QDir(folder).filePath(QStringLiteral("Zelt.ini")) : found;
}

ZeltIni::ZeltIni(QString path) : m_path(std::move(path)) {}

ZeltValues ZeltIni::read() const
{
    QFile file(m_path);
    // A file that cannot be opened is parsed as empty, which gives every default instead of an
    // error.
    return parse(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

ZeltValues ZeltIni::parse(const QByteArray &bytes)
{
    const QHash<QString, QString> keys = readSection(bytes);
    ZeltValues v;
    v.ano = keys.value(QStringLiteral("ANO"));
    v.servidor = keys.value(QStringLiteral("SERVIDOR"));
    // Defaults apply only to a missing key; a key present but empty stays empty. This default
    // reads v.servidor, so servidor must be assigned first.
    v.servidorTabdef = keys.value(QStringLiteral("SERVIDORTABDEF"), v.servidor);
    v.soServidor = keys.value(QStringLiteral("SO_SERVIDOR"), QStringLiteral("WINDOWS"));
    v.caminhoBaseDados = keys.value(QStringLiteral("CAMINHO_BASE_DADOS"));
    v.diretorioServidor = keys.value(QStringLiteral("DIRETORIO_SERVIDOR"));
    // This default likewise depends on caminhoBaseDados being assigned above. For example,
    // "C:\ZELT_8\DADOS\" defaults it to "C:\ZELT_8".
    v.caminhoBaseDadosTabdef =
        keys.value(QStringLiteral("CAMINHO_BASE_DADOS_TABDEF"), productRoot(v.caminhoBaseDados));
    return v;
}

// ---- path codes -----------------------------------------------------------

QString productRoot(const QString &path)
{
    // Only the first occurrence counts, and the marker is re-spelt in upper case. For example,
    // "D:\zelt_8\dados\" gives "D:\ZELT_8".
    const int at = int(path.indexOf(QLatin1String("ZELT_8"), 0, Qt::CaseInsensitive));
    if (at < 0)
        return path;
    return path.left(at) + QStringLiteral("ZELT_8");
}

namespace {

const QString BS = QStringLiteral("\\");

int toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Non-numeric text, such as an empty Ano, throws here, so a code that needs a year fails
    // instead of composing a folder.
    if (!ok)
        throw ConfigError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

// The exercise n years before "Ano" ("DA", "DA2", "BA3", ...): the characters after the
// first two are the offset, 1 when there are none.
QString yearBefore(const QString &ano, const QString &code)
{
    const QString offset = code.mid(2);
    // With Ano 2026, "DA" gives 2025, "BA3" gives 2023, and "DAX" throws.
    const int n = offset.isEmpty() ? 1 : toInteger(offset);
    return QString::number(toInteger(ano) - n);
}

// root + "\TABDEF\", without doubling a trailing "\".
QString underRoot(const QString &root, const QString &folder)
{
    // For example, "C:\ZELT_8" and "TABDEF\" give "C:\ZELT_8\TABDEF\", and so does "C:\ZELT_8\".
    return root.endsWith(BS) ? root + folder : root + BS + folder;
}

QString withBackslash(const QString &root)
{
    return root.endsWith(BS) ? root : root + BS;
}

// Creates a single folder (its parent must exist) when it is missing.
void ensureFolder(const QString &folder)
{
    const QString native = nativePath(folder);
    if (QFileInfo(native).isDir())
        return;
    // mkdir creates one level only, so a missing parent makes this throw. The composed path is
    // mapped with nativePath first, so an existing folder spelt in another case counts as present.
    if (!QDir().mkdir(native))
        throw ConfigError(QStringLiteral("Não é possível criar o diretório: ") + folder);
}

QString serverLocation(const ZeltValues &v, const QString &code)
{
    const QString &Y = v.ano;
    const QString &CB = v.caminhoBaseDados;
    const QString &DS = v.diretorioServidor;
    const QString &CT = v.caminhoBaseDadosTabdef;
    const QString &S = v.servidor;
    const QString &ST = v.servidorTabdef;
    const QString DR = productRoot(DS);
    // The server's separator is "/" only for the exact value "LINUX". Folders seen from the
    // workstation (DS, DR) always use "\".
    const QString sep = v.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : BS;
    const QString arq = QStringLiteral("ARQ") + Y;

    // DS is concatenated directly, so Diretorio_Servidor is expected to end in "\". For example,
    // DS "Z:\ZELT_8\" and Ano 2026 give "Z:\ZELT_8\ARQ2026\".
    if (code == QLatin1String("D"))
        return DS + arq + BS;
    // The server form is host:path. For example, Servidor "srv", CB "/dados/", LINUX and Ano 2026
    // give "srv:/dados/ARQ2026/".
    if (code == QLatin1String("B"))
        return S + QLatin1Char(':') + CB + arq + sep;
    // This test comes after the exact "D", so "D" never reaches it. Any code starting with "DA" is
    // read as a year offset.
    if (code.startsWith(QLatin1String("DA")))
        return DS + QStringLiteral("ARQ") + yearBefore(Y, code) + BS;
    if (code.startsWith(QLatin1String("BA")))
        return S + QLatin1Char(':') + CB + QStringLiteral("ARQ") + yearBefore(Y, code) + sep;
    if (code == QLatin1String("TD"))
        return underRoot(DR, QStringLiteral("TABDEF\\"));
    // The separator is inserted only when CT does not already end in "\".
    if (code == QLatin1String("TB"))
        return ST + QLatin1Char(':') + CT + (CT.endsWith(BS) ? QString() : sep)
               + QStringLiteral("TABDEF") + sep;
    if (code == QLatin1String("BK"))
        return CB + arq + sep;
    if (code == QLatin1String("BKAD")) {
        const QString folder = DS + arq + QStringLiteral("\\BCK\\");
        ensureFolder(folder);
        return folder;
    }
    if (code == QLatin1String("BKAB")) {
        // The backup folder is created on the workstation side, while the returned path is the
        // server's view of the same folder. TPB below does the same for TEMP.
        ensureFolder(DS + arq + QStringLiteral("\\BCK\\"));
        return CB + arq + sep + QStringLiteral("BCK") + sep;
    }
    if (code == QLatin1String("AP"))
        return DS;
    if (code == QLatin1String("TPD")) {
        const QString folder = DS + arq + QStringLiteral("\\TEMP\\");
        ensureFolder(folder);
        return folder;
    }
    if (code == QLatin1String("TPB")) {
        ensureFolder(DS + arq + QStringLiteral("\\TEMP\\"));
        return CB + arq + sep + QStringLiteral("TEMP") + sep;
    }
    // The codes below create their folder before returning. EXE returns the product root without
    // creating anything, and an unknown code yields an empty string.
    QString folder;
    if (code == QLatin1String("DE"))
        folder = DS + arq + QStringLiteral("\\EXPORTA\\");
    else if (code == QLatin1String("DI"))
        folder = DS + arq + QStringLiteral("\\IMPORTA\\");
    else if (code == QLatin1String("RTM"))
        folder = DS + QStringLiteral("RTM\\");
    else if (code == QLatin1String("EXE"))
        return withBackslash(DR);
    else
        return QString();
    ensureFolder(folder);
    return folder;
}

QString localLocation(const ZeltValues &v, const QString &code)
{
    const QString &CB = v.caminhoBaseDados;
    const QString CR = productRoot(CB);
    // Without a server, every location lies under the local database folder CB, which is expected
    // to end in "\". For example, CB "C:\ZELT_8\DADOS\" and Ano 2026 give
    // "C:\ZELT_8\DADOS\ARQ2026".
    const QString arq = CB + QStringLiteral("ARQ") + v.ano;

    // B, D and BK all map to the same local folder.
    if (code == QLatin1String("B") || code == QLatin1String("D") || code == QLatin1String("BK"))
        return arq + BS;
    if (code.startsWith(QLatin1String("BA")) || code.startsWith(QLatin1String("DA")))
        return CB + QStringLiteral("ARQ") + yearBefore(v.ano, code) + BS;
    if (code == QLatin1String("AP"))
        return CB;
    QString folder;
    if (code == QLatin1String("BKAD") || code == QLatin1String("BKAB"))
        folder = arq + QStringLiteral("\\BCK\\");
    else if (code == QLatin1String("TPB") || code == QLatin1String("TPD"))
        folder = arq + QStringLiteral("\\TEMP\\");
    else if (code == QLatin1String("DE"))
        folder = arq + QStringLiteral("\\EXPORTA\\");
    else if (code == QLatin1String("DI"))
        folder = arq + QStringLiteral("\\IMPORTA\\");
    else if (code == QLatin1String("RTM"))
        folder = CB + QStringLiteral("RTM\\");
    else if (code == QLatin1String("EXE"))
        return withBackslash(CR);
    else
        return underRoot(CR, QStringLiteral("TABDEF\\"));
    ensureFolder(folder);
    return folder;
}

} // namespace

QString PEGA_CAMINHO(const ZeltIni &ini, const QString &code)
{
    // The ini file is read on every call, and the code is upper-cased, so "da2" behaves as "DA2".
    const ZeltValues values = ini.read();
    const QString upper = code.toUpper();
    // An empty Servidor key selects the local composition.
    return values.servidor.isEmpty() ? localLocation(values, upper) : serverLocation(values, upper);
}

// ---- native paths ---------------------------------------------------------

QStringList entriesNamed(const QString &folder, const QString &name, bool withFolders)
{
    QStringList found;
    // An empty name matches nothing.
    if (name.isEmpty())
        return found;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfo exact(dir.filePath(name));
    // On a case-insensitive file system this check can succeed for a differently spelt entry.
    // Either way it is listed first, under the requested spelling.
    if (exact.exists() && (withFolders || !exact.isDir()))
        found << exact.filePath();
    const QDir::Filters filters =
        (withFolders ? QDir::AllEntries | QDir::NoDotAndDotDot : QDir::Files) | QDir::Hidden | QDir::System;
    const QStringList entries = dir.entryList(filters, QDir::Name);
    for (const QString &entry : entries)
        if (entry != name && entry.compare(name, Qt::CaseInsensitive) == 0)
            found << dir.filePath(entry);
    return found;
}

QString findFile(const QString &folder, const QString &name)
{
    return entriesNamed(folder, name).value(0);
}

QString nativePath(const QString &composed)
{
    QString path = composed;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = path.split(QLatin1Char('/'));
    // parts[0] is empty for an absolute path; empty parts elsewhere are doubled or trailing
    // separators and stay as they are.
    QString current = parts.value(0).isEmpty() && path.startsWith(QLatin1Char('/'))
                          ? QStringLiteral("/")
                          : QString();
    bool exists = true;
    for (int i = 0; i < parts.size(); ++i) {
        QString &part = parts[i];
        if (part.isEmpty())
            continue;
        // Once a component is missing, its children cannot exist, so lookups stop and later parts
        // keep their spelling. "." and ".." are kept without lookup.
        if (exists && part != QLatin1String(".") && part != QLatin1String("..")) {
            // The lookup runs in current, the path built so far with real spellings, so each level
            // is searched inside the folder actually found.
            const QString found = entriesNamed(current, part, true).value(0);
            if (found.isEmpty())
                exists = false;
            else
                part = QFileInfo(found).fileName();
        }
        // This avoids a doubled "/" right after the root.
        if (current.isEmpty() || current.endsWith(QLatin1Char('/')))
            current += part;
        else
            current += QLatin1Char('/') + part;
    }
    // The parts are joined, not current, so empty parts from doubled or trailing separators
    // survive. With /home/x/arq2026 existing, the example above gives "/home/x/arq2026/".
    return parts.join(QLatin1Char('/'));
}

bool isServerLocation(const QString &location)
{
    // Absolute, backslash-led and dot-relative paths are local even when a colon follows.
    if (location.startsWith(QLatin1Char('/')) || location.startsWith(QLatin1Char('\\'))
        || location.startsWith(QLatin1Char('.')))
        return false;
    const int colon = int(location.indexOf(QLatin1Char(':')));
    // A colon at index 0 or 1 is at most a drive letter, so a host needs two or more characters
    // before it. "srv:/x" is a server; "C:\x" and text without a colon are not.
    return colon >= 2;
}

} // namespace sigap
