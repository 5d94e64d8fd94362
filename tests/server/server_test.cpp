// The data module against a real Firebird server on loopback (started by tests/server/run.sh,
// which passes the server's data folder in SIGAP_SERVER_DATA).
#include "base/win1252.h"
#include "data/database.h"
#include "demo/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace sigap;

namespace {

// Empty when the variable is unset, and SetUp then stops the test at once.
QString serverData()
{
    return QString::fromLocal8Bit(qgetenv("SIGAP_SERVER_DATA"));
}

// A server-mode installation: Zelt.ini naming the server, the exercise folders in the
// server's data folder and the databases created by the server itself.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(serverData().isEmpty()) << "run these tests through tests/server/run.sh";
        // The installation folder is made inside the server's data folder, so the same path works
        // for this process and for the server on loopback. Qt fills in the XXXXXX with a unique
        // suffix and removes the folder when the test ends.
        m_base = std::make_unique<QTemporaryDir>(serverData() + QStringLiteral("/inst-XXXXXX"));
        ASSERT_TRUE(m_base->isValid());
        openUp(m_base->path());
        // Every test starts in the 2009 exercise. A test changes year by calling writeIni again.
        writeIni(QStringLiteral("2009"));
    }

    // The server runs as its own user: it must be able to create files in our folders.
    static void openUp(const QString &folder)
    {
        // In Qt's permission flags, 0x7777 grants read, write and execute to owner, user, group
        // and others.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    }

    // Ends in a slash so that "ARQ" plus the year can be appended directly.
    QString base() const { return m_base->path() + QLatin1Char('/'); }
    QString location(const QString &ano) const
    {
        // For ano 2009 and a base of /data/inst-ab12/ this gives
        // "localhost:/data/inst-ab12/ARQ2009/ZELT2009.FDB", which is what the tests expect
        // driverLocation() to report.
        return QStringLiteral("localhost:%1ARQ%2/ZELT%2.FDB").arg(base(), ano);
    }

    void writeIni(const QString &ano)
    {
        // The ini lives in a separate local temporary folder. Only the database paths written into
        // it point into the server's folder.
        QFile ini(m_ini.filePath(QStringLiteral("Zelt.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Written as Windows-1252 with CRLF line ends. The base folder serves both as the database
        // path and as the server folder.
        ini.write(encode1252(QStringLiteral("[ZELT]\r\nAno=%1\r\nServidor=localhost\r\nSO_Servidor=LINUX\r\n"
                                            "Caminho_Base_Dados=%2\r\nDiretorio_Servidor=%2\r\n")
                                 .arg(ano, base())));
    }
    ZeltIni ini() const { return ZeltIni(m_ini.filePath(QStringLiteral("Zelt.ini"))); }

    // Creates the exercise's database through the server; with the whole schema or only
    // the client record.
    fb::Attachment createDatabase(const QString &ano, bool wholeSchema)
    {
        const QString folder = base() + QStringLiteral("ARQ") + ano;
        // The folder must exist and be writable before the server creates the database file in it.
        QDir().mkpath(folder);
        openUp(folder);
        fb::Attachment db = fb::Attachment::create(location(ano), false);
        if (wholeSchema)
            demo::applySchema(db);
        else
            db.execute(QStringLiteral("CREATE TABLE CADCLI (MEXER VARCHAR(4), CLNT1 VARCHAR(35), EMPRESA INTEGER)"));
        // Each database gets one CADCLI row whose MEXER holds its year, so querying that row shows
        // which exercise's database is connected.
        db.execute(QStringLiteral("INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (:ANO, 'PREFEITURA', 1)"),
                   {{QStringLiteral("ANO"), ano}});
        return db;
    }

    QTemporaryDir m_ini;
    std::unique_ptr<QTemporaryDir> m_base;
};

} // namespace

TEST_F(ServerTest, DataModuleWorksThroughTheServer)
{
    // The creating attachment is closed before the module opens its own connection to the file.
    createDatabase(QStringLiteral("2009"), true).close();

    Database db(ini());
    EXPECT_EQ(db.driverLocation(), location(QStringLiteral("2009")));
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2009"));

    // Text crosses the wire as Windows-1252 bytes, both ways.
    const QString name = QStringLiteral("JOSÉ € – AÇÃO");
    db.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (:E, :NOME)"),
               {{QStringLiteral("E"), 7}, {QStringLiteral("NOME"), name}});
    QList<QVariantMap> rows = db.rows(
        QStringLiteral("SELECT NOME, ASCII_VAL(SUBSTRING(NOME FROM 6 FOR 1)) AS EURO,"
                       " ASCII_VAL(SUBSTRING(NOME FROM 8 FOR 1)) AS TRAVESSAO FROM TABEMPRESA WHERE EMPRESA = :E"),
        {{QStringLiteral("E"), 7}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("NOME")).toString(), name);
    // Position 6 holds € and position 8 holds –. 128 and 150 are their single-byte Windows-1252
    // codes.
    EXPECT_EQ(rows[0].value(QStringLiteral("EURO")).toInt(), 128);
    EXPECT_EQ(rows[0].value(QStringLiteral("TRAVESSAO")).toInt(), 150);

    // Many rows through one prepared statement, then streamed back.
    {
        fb::Transaction tr = db.begin();
        fb::Statement insert(db.attachment(), tr,
                             QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (:E, :NOME, :E)"));
        // Inserts 5000 rows (EMPRESA 100 to 5099) in one transaction. The same :E fills EMPRESA
        // and CODAUDESP, so each NOME equals "ENTIDADE " plus the CODAUDESP text.
        for (int e = 100; e < 5100; ++e) {
            insert.bind(QStringLiteral("E"), e);
            insert.bind(QStringLiteral("NOME"), QStringLiteral("ENTIDADE %1").arg(e));
            insert.execute();
        }
        tr.commit();
    }
    qint64 rowsSeen = 0;
    qint64 sum = 0;
    bool namesMatch = true;
    // The lower bound of 100 leaves out row 7 inserted above.
    db.select(QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP FROM TABEMPRESA WHERE EMPRESA >= :DE ORDER BY EMPRESA"),
              {{QStringLiteral("DE"), 100}}, [&](const fb::Cursor &c) {
                  ++rowsSeen;
                  sum += c.int64(0);
                  namesMatch = namesMatch && c.text(1) == QStringLiteral("ENTIDADE ") + c.text(2);
              });
    EXPECT_EQ(rowsSeen, 5000);
    // The series 100..5099 sums to (100 + 5099) × 5000 / 2 = 12,997,500.
    EXPECT_EQ(sum, qint64(100 + 5099) * 5000 / 2);
    EXPECT_TRUE(namesMatch);

    // A text blob longer than one segment.
    QString logo;
    // Builds 10000 lines of text, well beyond one blob segment. The "ação" in each line puts
    // non-ASCII bytes into the blob.
    for (int i = 0; i < 10000; ++i)
        logo += QStringLiteral("linha %1 ação\n").arg(i);
    db.execute(QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (:LOGO, 'S')"), {{QStringLiteral("LOGO"), encode1252(logo)}});
    QByteArray stored;
    db.select(QStringLiteral("SELECT LOGO FROM LOGO"), {}, [&](const fb::Cursor &c) { stored = c.blob(0); });
    // Compared as bytes, so any recoding on the way back would show.
    EXPECT_EQ(stored, encode1252(logo));
}

TEST_F(ServerTest, ReconnectPicksUpAnotherExerciseAndErrorsLeaveTheModuleUsable)
{
    createDatabase(QStringLiteral("2009"), false).close();
    Database db(ini());
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2009"));

    // No database for 2010 yet: the server's message, and nothing connected.
    writeIni(QStringLiteral("2010"));
    // Disconnecting and calling create again makes the module connect under the ini that now names
    // 2010, whose database does not exist yet.
    db.disconnect();
    try {
        db.create();
        FAIL() << "connected to a database that does not exist";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("ZELT2010.FDB"))) << e.what();
    }
    // A failed connect must leave the module disconnected.
    EXPECT_FALSE(db.isConnected());

    createDatabase(QStringLiteral("2010"), false).close();
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2010"));
    EXPECT_EQ(db.driverLocation(), location(QStringLiteral("2010")));

    try {
        db.execute(QStringLiteral("SELECT X FROM NAO_EXISTE"));
        FAIL() << "ran a statement on a missing table";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("NAO_EXISTE"))) << e.what();
    }
    // After the statement error the connection still answers queries. value(0) on an empty result
    // gives an empty map, so a missing row fails the comparison instead of crashing.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT MEXER FROM CADCLI")).value(0).value(QStringLiteral("MEXER")),
              QVariant(QStringLiteral("2010")));
}
