// The installation's ini file "Zelt.ini" (section "ZELT") and the path codes composed from it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include "base/error.h"

namespace sigap {

// A failure of the installation configuration (for example a folder that cannot be created).
class ConfigError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// The seven keys of section "ZELT", after their defaults.
struct ZeltValues
{
    QString ano;                    // "Ano"
    QString servidor;               // "Servidor"
    QString servidorTabdef;         // "ServidorTABDEF" (default: Servidor)
    QString soServidor;             // "SO_Servidor" (default: "WINDOWS")
    QString caminhoBaseDados;       // "Caminho_Base_Dados"
    QString diretorioServidor;      // "Diretorio_Servidor"
    QString caminhoBaseDadosTabdef; // "Caminho_Base_Dados_TABDEF" (default: product root of Caminho_Base_Dados)
};

// Where the ini file is. Nothing is cached: every read opens the file again.
class ZeltIni
{
public:
    // The folders searched for the ini file, in order: the executable's folder (a portable
    // installation), then $XDG_CONFIG_HOME/sigap-ro (default ~/.config/sigap-ro), then
    // /etc/sigap-ro.
    static QStringList searchFolders();
    static QStringList searchFolders(const QString &executableFolder);
    // The first of the folders that holds the ini file (its name matched without regard to
    // case); the first folder's "Zelt.ini" when none does.
    static QString locate(const QStringList &folders);
    // The ini file of this program: locate(searchFolders()).
    static QString defaultPath();
    // The ini file of a folder: its entry named "zelt.ini" in any case ("Zelt.ini" preferred);
    // folder + "/Zelt.ini" when there is none.
    static QString pathIn(const QString &folder);

    explicit ZeltIni(QString path = defaultPath());
    const QString &path() const { return m_path; }

    // Reads the file now; a missing file or key yields the defaults.
    ZeltValues read() const;
    // The values of an ini file's contents.
    static ZeltValues parse(const QByteArray &bytes);

private:
    QString m_path;
};

// Composes the location for a path code ("D", "B", "DA2", ...) as the installation's
// product does, with "\" in workstation folders; creates the working folders the codes
// create. Throws ConfigError("Não é possível criar o diretório: " + folder).
QString PEGA_CAMINHO(const ZeltIni &ini, const QString &code);

// Product root of a path: up to the marker "ZELT_8" (any case), then "ZELT_8"; the whole
// text when the marker is absent.
QString productRoot(const QString &path);

// Maps a composed workstation path (separators "\" or "/") onto this file system: "\"
// becomes "/", and each existing component is matched without regard to case, so
// "…\ARQ2026\VEREADOR_RO.XML" finds "…/arq2026/Vereador_ro.xml". Components that do not
// exist keep their spelling. A trailing separator is kept. Drive letters and "\\server"
// prefixes are not translated: an installation on this system configures its own folders.
QString nativePath(const QString &composed);

// Names in the installation's folders are matched without regard to case. The paths of the
// entries of folder ("." when empty) named name in any case: the exact spelling first (also
// where the file system itself ignores case), then the others in name order. Files only,
// unless withFolders.
QStringList entriesNamed(const QString &folder, const QString &name, bool withFolders = false);
// The first of entriesNamed(folder, name); empty when there is none.
QString findFile(const QString &folder, const QString &name);

// True when a database location names a server ("host:/path" or "host:C:\path"), false for
// a local path (including a Windows drive letter such as "C:\").
bool isServerLocation(const QString &location);

} // namespace sigap
