// "sigap-ro-cli demo": the installation it writes, and what it refuses.
#include "demofixture.h"

#include "config/zeltini.h"
#include "data/database.h"
#include "registers/vereadores.h"
#include "support/cliprocess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sigap;

namespace {

using Result = sigap::test::CliResult;

// Every run here goes through the demo command; the arguments follow it.
Result cli(const QStringList &args) { return sigap::test::runCli(QStringList{QStringLiteral("demo")} + args); }

// Returns the file's SHA-256 digest, or an empty array when the file cannot be opened. A missing
// file thus shows up as an empty digest, never as a match.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// The demo writes a Zelt.ini for 2026 with its database path under base/ and no server. It also
// writes ARQ2026/ZELT2026.FDB there, holding one CADCLI row whose CLNT1 appears in the output.
TEST(DemoCommand, CreatesAnInstallationTheProgramOpens)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("municipio"));
    const Result r = cli({root});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Demonstração criada: PREFEITURA MUNICIPAL DE "))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("CONDIA_TCE"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Tempo: "))) << r.out.toStdString();

    const ZeltValues ini = ZeltIni(root + QStringLiteral("/Zelt.ini")).read();
    EXPECT_EQ(ini.ano, QStringLiteral("2026"));
    EXPECT_EQ(ini.caminhoBaseDados, root + QStringLiteral("/base/"));
    EXPECT_TRUE(ini.servidor.isEmpty());

    Database db{ZeltIni(root + QStringLiteral("/Zelt.ini"))};
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2026"));
    EXPECT_EQ(QFileInfo(db.driverLocation()).canonicalFilePath(),
              QFileInfo(root + QStringLiteral("/base/ARQ2026/ZELT2026.FDB")).canonicalFilePath());
    const auto clients = db.rows(QStringLiteral("SELECT CLNT1, EMPRESA FROM CADCLI"));
    ASSERT_EQ(clients.size(), 1);
    EXPECT_TRUE(r.out.contains(clients.first().value(QStringLiteral("CLNT1")).toString()));

    // the councillors' register in the data folder: nine councillors a month, sharing what the
    // legislative committed for their subsidies
    VereadorRegister reg;
    reg.load(VereadorRegister::filePath(ZeltIni(root + QStringLiteral("/Zelt.ini"))));
    // Twelve months of nine councillors each gives 108 rows.
    ASSERT_EQ(reg.rows().size(), 12 * 9);
    const auto codigo = db.rows(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE TIPO = '2'"));
    ASSERT_EQ(codigo.size(), 1);
    for (int month = 1; month <= 12; ++month) {
        // The register is filtered on the month's last day: for February, 2026-03-01 minus one day
        // gives 2026-02-28.
        const QDate last = QDate(2026, month, 1).addMonths(1).addDays(-1);
        const auto rows = reg.filtered(last, codigo.first().value(QStringLiteral("CODAUDESP")).toString());
        ASSERT_EQ(rows.size(), 9) << month;
        qint64 total = 0;
        for (const VereadorRow &row : rows) {
            EXPECT_EQ(row.subTotal, row.subMensal);
            // Amounts are compared in cents as integers: qRound64(x * 100) here, against the SQL
            // sum times 100 cast to BIGINT. This avoids comparing floating-point sums.
            total += qRound64(row.subMensal.toDouble() * 100);
        }
        const auto committed = db.rows(QStringLiteral("SELECT CAST(SUM(D.VADEM) * 100 AS BIGINT) C FROM DESPES D JOIN DESDIS S "
                                                      "ON S.FICHA = D.FICHA WHERE S.PROJATIV = '2014' AND D.DESDOBRO = '01' "
                                                      "AND EXTRACT(MONTH FROM D.DATAE) = %1").arg(month));
        EXPECT_EQ(total, committed.first().value(QStringLiteral("C")).toLongLong()) << month;
    }
    // The database is closed before the next demo process runs against the same folder.
    db.disconnect();

    const Result summary = cli({root, QStringLiteral("--resumo")});
    EXPECT_EQ(summary.status, 0) << summary.err.toStdString();
    EXPECT_TRUE(summary.out.contains(QStringLiteral("CONDIA_TCE"))) << summary.out.toStdString();
}

TEST(DemoCommand, ReplacesAnExistingDatabaseOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The first run uses --escala 1. A second run without --substituir must exit 3, mention the
    // option and leave the file's digest unchanged.
    ASSERT_EQ(cli({root, QStringLiteral("--escala"), QStringLiteral("1")}).status, 0);
    const QString file = demo::demoDatabaseFile(root);
    const QByteArray before = fileHash(file);
    ASSERT_FALSE(before.isEmpty());

    const Result refused = cli({root});
    EXPECT_EQ(refused.status, 3);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--substituir"))) << refused.err.toStdString();
    EXPECT_EQ(fileHash(file), before);

    // With --substituir and another seed, the file's digest changes and no ".novo" file is left
    // behind.
    const Result replaced = cli({root, QStringLiteral("--substituir"), QStringLiteral("--semente=7")});
    EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
    EXPECT_NE(fileHash(file), before);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".novo")));
}

// A plain file named "arquivo" makes "arquivo/dentro" impossible to create. The folder "vazia" has
// no database for --resumo. Both cases exit 3.
TEST(DemoCommand, RefusesBadArguments)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Bad arguments are refused (2); a folder that cannot be made or a missing demo is a
    // failure (3).
    const struct
    {
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {{}, 2, "Informe a pasta"},
        {{dir.filePath(QStringLiteral("a")), QStringLiteral("--escala"), QStringLiteral("0")}, 2, "Escala inválida"},
        {{dir.filePath(QStringLiteral("a")), QStringLiteral("--escala"), QStringLiteral("dez")}, 2, "Escala inválida"},
        {{dir.filePath(QStringLiteral("a")), QStringLiteral("--semente"), QStringLiteral("-1")}, 2, "Semente inválida"},
        {{dir.filePath(QStringLiteral("a")), QStringLiteral("--semente")}, 2, "precisa de um valor"},
        {{dir.filePath(QStringLiteral("a")), QStringLiteral("--xyz")}, 2, "Opção desconhecida"},
        {{dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))}, 2, "Argumento inesperado"},
        {{dir.filePath(QStringLiteral("arquivo/dentro"))}, 3, "Não foi possível criar a pasta"},
        {{dir.filePath(QStringLiteral("vazia")), QStringLiteral("--resumo")}, 3, "Não há banco de dados"},
    };
    for (const auto &c : cases) {
        const Result r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // None of the refused argument sets may create folder "a"; they are all rejected before
    // anything is written.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a"))));

    // --help is answered before any folder is checked and exits 0 with the usage on stdout.
    const Result help = cli({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Uso: sigap-ro-cli demo PASTA"))) << help.out.toStdString();
}

} // namespace
