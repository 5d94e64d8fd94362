/*
 * Tests path composition and ini reading against real files in temporary folders: each case writes
 * its own Zelt.ini, builds a ZeltIni on that path and compares the exact strings returned by
 * PEGA_CAMINHO, ZeltIni::read, pathIn, locate, searchFolders, nativePath or isServerLocation. The
 * kCodes table drives one loop that checks either a composed location plus a folder that must
 * exist afterwards, or the text of the ConfigError. PEGA_CAMINHO reads the ini again on each call,
 * so a test can rewrite or delete the file between calls on the same ZeltIni and see the change at
 * once. Expected strings write "@" for the case's temporary folder, which at() fills in.
 */
#include "config/zeltini.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
using namespace sigap;
using sigap::test::writeBytes;

namespace {

// "@" in a table entry stands for the temporary folder of the case (no trailing "/").
QString at(const QString &text, const QString &root)
{
    // replace() works in place on its receiver, so the const input is copied first; every "@" is
    // replaced, not only the first.
    QString s = text;
    return s.replace(QLatin1Char('@'), root);
}

// One row of the PEGA_CAMINHO table; a non-empty error switches the loop to expecting a
// ConfigError and skips the location and folder checks.
struct CodeCase
{
    const char *name;
    const char *ini;      // body of the file after "[ZELT]" ("@" = temp folder)
    // Passed to PEGA_CAMINHO as written; the "d" and "ba3" rows show that it is matched without
    // regard to case.
    const char *code;
    const char *expected; // composed location ("@" = temp folder)
    const char *created;  // native folder that must exist afterwards, "" for none
    const char *error;    // expected ConfigError message; the location is not checked then
};

// Windows-style root with the ZELT_8 marker, used only for composition, since none of its folders
// exist on the test machine.
const char *const kLocal = "Ano=2009\nCaminho_Base_Dados=C:\\ZELT_8\\CIDADES\\X\\\n";
// Same layout but under the temporary folder, so that the folder-creating codes have real parents
// to create their folders in.
const char *const kLocalTmp = "Ano=2009\nCaminho_Base_Dados=@/zelt_8/CIDADES/X/\n";
// Server mode: Servidor is set and SO_Servidor is LINUX, the database path is as seen by the
// server, and Diretorio_Servidor is the workstation's share of the same folder.
const char *const kServer = "Ano=2009\nServidor=DBSRV\nSO_Servidor=LINUX\n"
                            "Caminho_Base_Dados=/dados/zelt_8/\n"
                            "Diretorio_Servidor=\\\\DBSRV\\dados\\zelt_8\\\n";
// kServer with the share moved into the temporary folder, so the server-mode creating codes make
// real folders on the workstation side.
const char *const kServerTmp = "Ano=2009\nServidor=DBSRV\nSO_Servidor=LINUX\n"
                               "Caminho_Base_Dados=/dados/zelt_8/\n"
                               "Diretorio_Servidor=@/srv/zelt_8/\n";

// Worked examples with Ano=2009: "D" gives root + "ARQ2009\", "DA" subtracts 1 (ARQ2008), and
// "DA2" or "ba3" subtract the digits that follow (ARQ2007, ARQ2006). "EXE" cuts the root after
// ZELT_8, and "TD", "TB" and unknown codes add TABDEF there. Without a marker, TABDEF goes
// straight under the root. With an empty Ano, "D" gives "ARQ\", but "DA" cannot parse the empty
// year. In server mode with SO_Servidor exactly "LINUX", "B" gives "DBSRV:" + path + "ARQ2009/",
// and unknown codes give "".
const CodeCase kCodes[] = {
    // ---- local mode: composition ----
    {"local D", kLocal, "D", "C:\\ZELT_8\\CIDADES\\X\\ARQ2009\\", "", ""},
    {"local d lower case", kLocal, "d", "C:\\ZELT_8\\CIDADES\\X\\ARQ2009\\", "", ""},
    {"local B", kLocal, "B", "C:\\ZELT_8\\CIDADES\\X\\ARQ2009\\", "", ""},
    {"local BK", kLocal, "BK", "C:\\ZELT_8\\CIDADES\\X\\ARQ2009\\", "", ""},
    {"local DA", kLocal, "DA", "C:\\ZELT_8\\CIDADES\\X\\ARQ2008\\", "", ""},
    {"local DA2", kLocal, "DA2", "C:\\ZELT_8\\CIDADES\\X\\ARQ2007\\", "", ""},
    {"local BA", kLocal, "BA", "C:\\ZELT_8\\CIDADES\\X\\ARQ2008\\", "", ""},
    {"local ba3", kLocal, "ba3", "C:\\ZELT_8\\CIDADES\\X\\ARQ2006\\", "", ""},
    {"local AP", kLocal, "AP", "C:\\ZELT_8\\CIDADES\\X\\", "", ""},
    {"local EXE", kLocal, "EXE", "C:\\ZELT_8\\", "", ""},
    {"local TD", kLocal, "TD", "C:\\ZELT_8\\TABDEF\\", "", ""},
    {"local TB", kLocal, "TB", "C:\\ZELT_8\\TABDEF\\", "", ""},
    {"local unknown code", kLocal, "XYZ", "C:\\ZELT_8\\TABDEF\\", "", ""},
    {"local marker in lower case", "Ano=2009\nCaminho_Base_Dados=c:\\zelt_8\\cid\\\n", "TD",
     "c:\\ZELT_8\\TABDEF\\", "", ""},
    {"local no marker, root ends with \\", "Ano=2009\nCaminho_Base_Dados=D:\\DADOS\\\n", "TD",
     "D:\\DADOS\\TABDEF\\", "", ""},
    {"local no marker EXE ends with \\", "Ano=2009\nCaminho_Base_Dados=D:\\DADOS\\\n", "EXE",
     "D:\\DADOS\\", "", ""},
    {"local empty Ano D", "Caminho_Base_Dados=C:\\ZELT_8\\X\\\n", "D", "C:\\ZELT_8\\X\\ARQ\\", "", ""},
    {"local empty Ano DA", "Caminho_Base_Dados=C:\\ZELT_8\\X\\\n", "DA", "", "",
     "'' não é um valor inteiro válido"},
    {"local DA bad offset", kLocal, "DAX", "", "", "'X' não é um valor inteiro válido"},
    {"local no keys at all", "", "D", "ARQ\\", "", ""},
    {"local no keys, other code", "", "QQ", "\\TABDEF\\", "", ""},
    // ---- local mode: folders created ----
    {"local BKAD", kLocalTmp, "BKAD", "@/zelt_8/CIDADES/X/ARQ2009\\BCK\\", "@/zelt_8/CIDADES/X/ARQ2009/BCK", ""},
    {"local BKAB", kLocalTmp, "BKAB", "@/zelt_8/CIDADES/X/ARQ2009\\BCK\\", "@/zelt_8/CIDADES/X/ARQ2009/BCK", ""},
    {"local TPB", kLocalTmp, "TPB", "@/zelt_8/CIDADES/X/ARQ2009\\TEMP\\", "@/zelt_8/CIDADES/X/ARQ2009/TEMP", ""},
    {"local TPD", kLocalTmp, "TPD", "@/zelt_8/CIDADES/X/ARQ2009\\TEMP\\", "@/zelt_8/CIDADES/X/ARQ2009/TEMP", ""},
    {"local DE", kLocalTmp, "DE", "@/zelt_8/CIDADES/X/ARQ2009\\EXPORTA\\", "@/zelt_8/CIDADES/X/ARQ2009/EXPORTA", ""},
    {"local DI", kLocalTmp, "DI", "@/zelt_8/CIDADES/X/ARQ2009\\IMPORTA\\", "@/zelt_8/CIDADES/X/ARQ2009/IMPORTA", ""},
    {"local RTM", kLocalTmp, "RTM", "@/zelt_8/CIDADES/X/RTM\\", "@/zelt_8/CIDADES/X/RTM", ""},
    {"local folder matched in another case", "Ano=2009\nCaminho_Base_Dados=@/ZELT_8/cidades/x/\n", "DE",
     "@/ZELT_8/cidades/x/ARQ2009\\EXPORTA\\", "@/zelt_8/CIDADES/X/ARQ2009/EXPORTA", ""},
    {"local parent missing", "Ano=2009\nCaminho_Base_Dados=@/nada/X/\n", "DE", "", "",
     "Não é possível criar o diretório: @/nada/X/ARQ2009\\EXPORTA\\"},
    // ---- server mode: composition ----
    {"server B", kServer, "B", "DBSRV:/dados/zelt_8/ARQ2009/", "", ""},
    {"server D", kServer, "D", "\\\\DBSRV\\dados\\zelt_8\\ARQ2009\\", "", ""},
    {"server DA", kServer, "DA", "\\\\DBSRV\\dados\\zelt_8\\ARQ2008\\", "", ""},
    {"server DA2", kServer, "DA2", "\\\\DBSRV\\dados\\zelt_8\\ARQ2007\\", "", ""},
    {"server BA", kServer, "BA", "DBSRV:/dados/zelt_8/ARQ2008/", "", ""},
    {"server BA2", kServer, "BA2", "DBSRV:/dados/zelt_8/ARQ2007/", "", ""},
    {"server TD", kServer, "TD", "\\\\DBSRV\\dados\\ZELT_8\\TABDEF\\", "", ""},
    {"server TB defaults", kServer, "TB", "DBSRV:/dados/ZELT_8/TABDEF/", "", ""},
    {"server TB own server, path ends with \\",
     "Ano=2009\nServidor=DBSRV\nSO_Servidor=LINUX\nServidorTABDEF=TABSRV\n"
     "Caminho_Base_Dados_TABDEF=C:\\TAB\\\n",
     "TB", "TABSRV:C:\\TAB\\TABDEF/", "", ""},
    {"server TB path ends with / (not \\)",
     "Ano=2009\nServidor=DBSRV\nSO_Servidor=LINUX\nCaminho_Base_Dados_TABDEF=/tab/\n", "TB",
     "DBSRV:/tab//TABDEF/", "", ""},
    {"server BK", kServer, "BK", "/dados/zelt_8/ARQ2009/", "", ""},
    {"server AP", kServer, "AP", "\\\\DBSRV\\dados\\zelt_8\\", "", ""},
    {"server EXE", kServer, "EXE", "\\\\DBSRV\\dados\\ZELT_8\\", "", ""},
    {"server EXE no marker, ends with \\", "Ano=2009\nServidor=S1\nDiretorio_Servidor=\\\\S1\\d\\\n", "EXE",
     "\\\\S1\\d\\", "", ""},
    {"server unknown code", kServer, "XYZ", "", "", ""},
    {"server TPX unknown", kServer, "TPX", "", "", ""},
    {"server so_servidor lower case keeps \\",
     "Ano=2009\nServidor=DBSRV\nSO_Servidor=linux\nCaminho_Base_Dados=/dados/zelt_8/\n", "B",
     "DBSRV:/dados/zelt_8/ARQ2009\\", "", ""},
    {"server windows default",
     "Ano=2009\nServidor=DBSRV\nCaminho_Base_Dados=D:\\DADOS\\ZELT_8\\\n", "BA",
     "DBSRV:D:\\DADOS\\ZELT_8\\ARQ2008\\", "", ""},
    {"server empty Ano DA", "Servidor=DBSRV\n", "DA", "", "", "'' não é um valor inteiro válido"},
    // ---- server mode: folders created on the workstation side ----
    {"server BKAD", kServerTmp, "BKAD", "@/srv/zelt_8/ARQ2009\\BCK\\", "@/srv/zelt_8/ARQ2009/BCK", ""},
    {"server BKAB", kServerTmp, "BKAB", "/dados/zelt_8/ARQ2009/BCK/", "@/srv/zelt_8/ARQ2009/BCK", ""},
    {"server TPD", kServerTmp, "TPD", "@/srv/zelt_8/ARQ2009\\TEMP\\", "@/srv/zelt_8/ARQ2009/TEMP", ""},
    {"server TPB", kServerTmp, "TPB", "/dados/zelt_8/ARQ2009/TEMP/", "@/srv/zelt_8/ARQ2009/TEMP", ""},
    {"server DE", kServerTmp, "DE", "@/srv/zelt_8/ARQ2009\\EXPORTA\\", "@/srv/zelt_8/ARQ2009/EXPORTA", ""},
    {"server DI", kServerTmp, "DI", "@/srv/zelt_8/ARQ2009\\IMPORTA\\", "@/srv/zelt_8/ARQ2009/IMPORTA", ""},
    {"server RTM", kServerTmp, "RTM", "@/srv/zelt_8/RTM\\", "@/srv/zelt_8/RTM", ""},
    {"server BKAB workstation folder missing",
     "Ano=2009\nServidor=DBSRV\nCaminho_Base_Dados=/dados/\nDiretorio_Servidor=@/falta/\n", "BKAB", "", "",
     "Não é possível criar o diretório: @/falta/ARQ2009\\BCK\\"},
};

} // namespace

// Each row gets a fresh temporary folder, so folders created by one row cannot make a later row
// pass.
TEST(PegaCaminho, ComposesEveryCodeInBothModes)
{
    for (const CodeCase &c : kCodes) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path();
        // The installation folders whose parents the creating codes need.
        QDir().mkpath(root + "/zelt_8/CIDADES/X/ARQ2009");
        QDir().mkpath(root + "/srv/zelt_8/ARQ2009");
        const QString iniPath = root + "/Zelt.ini";
        // The section header uses CR LF while the table bodies use LF, so one file mixes both line
        // endings.
        writeBytes(iniPath, "[ZELT]\r\n" + at(QString::fromUtf8(c.ini), root).toUtf8());
        const ZeltIni ini(iniPath);

        // Error rows check only the message, with "@" filled in, because on failure no location is
        // returned.
        if (*c.error) {
            try {
                PEGA_CAMINHO(ini, QString::fromUtf8(c.code));
                ADD_FAILURE() << "no ConfigError";
            } catch (const ConfigError &e) {
                EXPECT_EQ(e.message(), at(QString::fromUtf8(c.error), root));
            }
            continue;
        }
        // Composed locations keep the ini's separators and append "\" parts even on a "/" root,
        // e.g. "@/zelt_8/CIDADES/X/ARQ2009\BCK\".
        EXPECT_EQ(PEGA_CAMINHO(ini, QString::fromUtf8(c.code)), at(QString::fromUtf8(c.expected), root));
        // The folder is checked in native form: a root spelled "@/ZELT_8/cidades/x/" still creates
        // under the existing "@/zelt_8/CIDADES/X", so existing components are matched without
        // regard to case.
        if (*c.created) {
            EXPECT_TRUE(QFileInfo(at(QString::fromUtf8(c.created), root)).isDir());
        }
    }
}

// "DE" creates EXPORTA on the first call. The second call must return the same path and leave the
// folder's contents alone.
TEST(PegaCaminho, CreatesTheFolderOnceAndReadsTheIniAtEveryCall)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + "/zelt_8/X/ARQ2009");
    const QString iniPath = root + "/Zelt.ini";
    writeBytes(iniPath, at("[ZELT]\nAno=2009\nCaminho_Base_Dados=@/zelt_8/X/\n", root).toUtf8());
    const ZeltIni ini(iniPath);

    // The first call creates the folder, so the write below has a directory to land in.
    const QString first = PEGA_CAMINHO(ini, "DE");
    writeBytes(root + "/zelt_8/X/ARQ2009/EXPORTA/kept.txt", "x");
    EXPECT_EQ(PEGA_CAMINHO(ini, "DE"), first);
    EXPECT_TRUE(QFile::exists(root + "/zelt_8/X/ARQ2009/EXPORTA/kept.txt"));

    // Nothing is cached: a changed ini takes effect at the next call.
    writeBytes(iniPath, "[ZELT]\nAno=2010\nCaminho_Base_Dados=C:\\Y\\\n");
    // Same ZeltIni object, rewritten file: Ano=2010 and the new root show at once, with no cached
    // values.
    EXPECT_EQ(PEGA_CAMINHO(ini, "D"), "C:\\Y\\ARQ2010\\");
    // A missing file gives every default.
    QFile::remove(iniPath);
    // Without a file, Caminho_Base_Dados and Ano are empty, so "D" reduces to "ARQ\".
    EXPECT_EQ(PEGA_CAMINHO(ini, "D"), "ARQ\\");
}

// The file sets the rules: the section name is trimmed and matched without case, keys are matched
// without case, the first occurrence of a key wins (ANO=2000 is ignored), surrounding quotes are
// dropped, lines without "=" are skipped, and keys of other sections are ignored.
TEST(ZeltIniRead, SectionKeysAndValuesAsWindowsReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Zelt.ini";
    // Windows-1252 bytes, CR LF, keys in any case, another section before and after,
    // blanks around keys and values, a quoted value, a comment and a repeated key.
    writeBytes(path, "; instalação\r\n"
                     "[OUTRA]\r\nAno=1999\r\nServidor=ERRADO\r\n"
                     "[ zelt ]\r\n"
                     "  ano = 2009 \r\n"
                     "CAMINHO_BASE_DADOS=C:\\ZELT_8\\CIDADES\\S\xc3O JOS\xc9\\\r\n"
                     "so_servidor=\"LINUX\"\r\n"
                     "ANO=2000\r\n"
                     "linha sem igual\r\n"
                     "[FIM]\r\nServidor=OUTRO\r\n");
    // The bytes are decoded as Windows-1252, as the expected path in the next checks shows.
    const ZeltValues v = ZeltIni(path).read();
    EXPECT_EQ(v.ano, "2009");
    EXPECT_EQ(v.caminhoBaseDados, QString::fromUtf8("C:\\ZELT_8\\CIDADES\\SÃO JOSÉ\\"));
    EXPECT_EQ(v.soServidor, "LINUX");
    EXPECT_EQ(v.servidor, "");
    EXPECT_EQ(v.servidorTabdef, "");
    EXPECT_EQ(v.diretorioServidor, "");
    // With no Caminho_Base_Dados_TABDEF key, it is taken from Caminho_Base_Dados cut just after
    // the ZELT_8 marker, without a trailing separator.
    EXPECT_EQ(v.caminhoBaseDadosTabdef, "C:\\ZELT_8");

    // Defaults of a missing file; explicit TABDEF keys override theirs.
    const ZeltValues none = ZeltIni(dir.path() + "/nao_existe.ini").read();
    // A missing file still yields SO_Servidor "WINDOWS"; with no base path, the derived TABDEF
    // path is empty as well.
    EXPECT_EQ(none.soServidor, "WINDOWS");
    EXPECT_TRUE(none.ano.isEmpty() && none.caminhoBaseDadosTabdef.isEmpty());
    writeBytes(path, "[ZELT]\nServidor=A\nServidorTABDEF=B\nCaminho_Base_Dados=/x/zelt_8/y/\n"
                     "Caminho_Base_Dados_TABDEF=/t/\n");
    const ZeltValues own = ZeltIni(path).read();
    // An explicit ServidorTABDEF and Caminho_Base_Dados_TABDEF take the place of the values
    // derived from Servidor and the ZELT_8 cut.
    EXPECT_EQ(own.servidorTabdef, "B");
    EXPECT_EQ(own.caminhoBaseDadosTabdef, "/t/");

    // A file saved by Notepad as UTF-8 (with a byte-order mark) still has its section.
    writeBytes(path, "\xEF\xBB\xBF[ZELT]\nAno=2011\nCaminho_Base_Dados=C:\\S\xC3\x83O\\\n");
    // With the UTF-8 byte-order mark, the mark is skipped so the first line still opens [ZELT],
    // and the text is decoded as UTF-8 rather than Windows-1252, as the expected value shows.
    const ZeltValues bom = ZeltIni(path).read();
    EXPECT_EQ(bom.ano, "2011");
    EXPECT_EQ(bom.caminhoBaseDados, QString::fromUtf8("C:\\SÃO\\"));
}

// pathIn names "<folder>/Zelt.ini" when nothing matches; otherwise it returns the file's real
// spelling. When both spellings exist, the exact "Zelt.ini" is preferred.
TEST(ZeltIniPath, FindsTheIniWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    EXPECT_EQ(ZeltIni::pathIn(root), root + "/Zelt.ini");
    writeBytes(root + "/ZELT.INI", "[ZELT]\nAno=2009\n");
    EXPECT_EQ(ZeltIni::pathIn(root), root + "/ZELT.INI");
    EXPECT_EQ(ZeltIni(ZeltIni::pathIn(root)).read().ano, "2009");
    writeBytes(root + "/Zelt.ini", "[ZELT]\nAno=2010\n");
    EXPECT_EQ(ZeltIni::pathIn(root), root + "/Zelt.ini");
    QDir().mkpath(root + "/sub/zelt.ini.d");
    // The folder "zelt.ini.d" does not match, so the default name is returned.
    EXPECT_EQ(ZeltIni::pathIn(root + "/sub"), root + "/sub/Zelt.ini");
}

// locate takes the folders in priority order and returns the first one holding the file, under its
// real name. When none holds it, it names the first folder's default.
TEST(ZeltIniPath, SearchesTheExecutableFolderThenTheUserThenTheSystem)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QStringList folders = {root + "/bin", root + "/home/.config/sigap-ro", root + "/etc/sigap-ro"};
    for (const QString &f : folders)
        QDir().mkpath(f);

    // None holds the file: the executable's folder names where it would be.
    EXPECT_EQ(ZeltIni::locate(folders), root + "/bin/Zelt.ini");
    // Each place wins over the ones after it; the name is matched without regard to case.
    writeBytes(root + "/etc/sigap-ro/zelt.INI", "[ZELT]\nAno=2001\n");
    EXPECT_EQ(ZeltIni::locate(folders), root + "/etc/sigap-ro/zelt.INI");
    writeBytes(root + "/home/.config/sigap-ro/ZELT.ini", "[ZELT]\nAno=2002\n");
    EXPECT_EQ(ZeltIni::locate(folders), root + "/home/.config/sigap-ro/ZELT.ini");
    writeBytes(root + "/bin/Zelt.ini", "[ZELT]\nAno=2003\n");
    EXPECT_EQ(ZeltIni::locate(folders), root + "/bin/Zelt.ini");
    EXPECT_EQ(ZeltIni(ZeltIni::locate(folders)).read().ano, "2003");
    // A folder named like the file is not the file.
    QDir().mkpath(root + "/x/Zelt.ini");
    // "x/Zelt.ini" is a directory, so the search moves on to the next folder.
    EXPECT_EQ(ZeltIni::locate({root + "/x", root + "/etc/sigap-ro"}), root + "/etc/sigap-ro/zelt.INI");
}

TEST(ZeltIniPath, UserFolderFollowsXdgConfigHome)
{
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    // Restores both variables when the test ends, even after a failed expectation. A null saved
    // value means XDG_CONFIG_HOME was unset, so it is unset again rather than set to empty.
    struct Restore
    {
        QByteArray xdg, home;
        ~Restore()
        {
            xdg.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", xdg);
            qputenv("HOME", home);
        }
    } restore{savedXdg, savedHome};

    qputenv("HOME", "/home/contador");
    qputenv("XDG_CONFIG_HOME", "/srv/config");
    // The order is the executable folder, XDG_CONFIG_HOME + "/sigap-ro", then "/etc/sigap-ro".
    EXPECT_EQ(ZeltIni::searchFolders("/opt/sigap"),
              QStringList({"/opt/sigap", "/srv/config/sigap-ro", "/etc/sigap-ro"}));
    // An empty or relative XDG_CONFIG_HOME is ignored, and the user folder falls back to HOME +
    // "/.config/sigap-ro".
    for (const char *ignored : {"", "relativo/config"}) {
        qputenv("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(ZeltIni::searchFolders("/opt/sigap").at(1), "/home/contador/.config/sigap-ro") << ignored;
    }
}

// nativePath turns "\" into "/" and replaces each existing component with its on-disk spelling.
// Two folders differing only in case ("Dados", "DADOS") test that an exact spelling wins.
// Components that do not exist, and everything below them, are kept as written.
TEST(NativePath, MatchesExistingComponentsWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + "/zelt_8/arq2026");
    writeBytes(root + "/zelt_8/arq2026/Vereador_ro.xml", "x");
    QDir().mkpath(root + "/zelt_8/Dados");
    QDir().mkpath(root + "/zelt_8/DADOS");

    const struct
    {
        const char *composed;
        const char *native;
    } cases[] = {
        {"@\\ZELT_8\\ARQ2026\\VEREADOR_RO.XML", "@/zelt_8/arq2026/Vereador_ro.xml"},
        {"@/Zelt_8/Arq2026/", "@/zelt_8/arq2026/"},                    // trailing separator kept
        {"@\\ZELT_8\\ARQ2026\\NOVO\\Arq.XML", "@/zelt_8/arq2026/NOVO/Arq.XML"}, // missing kept
        {"@\\ZELT_8\\ARQ2026\\ERROLOG.XML", "@/zelt_8/arq2026/ERROLOG.XML"},
        {"@\\zelt_8\\DADOS\\", "@/zelt_8/DADOS/"},                      // exact spelling first
        {"@\\zelt_8\\Dados", "@/zelt_8/Dados"},
        {"@/nada/ZELT_8/", "@/nada/ZELT_8/"},                           // below a missing one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.composed);
        EXPECT_EQ(nativePath(at(QString::fromUtf8(c.composed), root)), at(QString::fromUtf8(c.native), root));
    }
}

// Worked cases: a host name of two or more characters before ":" ("db:", "localhost:") marks a
// server. A single letter is a drive, a colon after a "/" belongs to a local path, and UNC shares,
// relative paths and the empty string are local.
TEST(ServerLocation, TellsServerFromLocalPaths)
{
    const struct
    {
        const char *location;
        bool server;
    } cases[] = {
        {"DBSRV:/dados/zelt_8/ARQ2009/ZELT2009.FDB", true},
        {"DBSRV:C:\\ZELT_8\\ARQ2009\\ZELT2009.FDB", true},
        {"localhost:/x.fdb", true},
        {"db:/x.fdb", true},
        {"C:\\ZELT_8\\ARQ2009\\ZELT2009.FDB", false},
        {"c:/x.fdb", false},
        {"/home/zelt/ARQ2009/ZELT2009.FDB", false},
        {"/tmp/a:b/x.fdb", false},
        {"\\\\SRV\\share\\x.fdb", false},
        {"ARQ2009\\ZELT2009.FDB", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isServerLocation(QString::fromUtf8(c.location)), c.server) << c.location;
}
