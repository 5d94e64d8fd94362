// Several accountants on one database through a real Firebird server: the headless program run
// while a second attachment of the test holds a lock or an uncommitted change (deterministic),
// and, where only a race shows it, a few rounds of two programs at once. Each test works on a
// fresh copy of a demo municipality in the server's data folder (SIGAP_SERVER_DATA, set by
// tests/server/run.sh).
#include "balance/trialbalance.h"
#include "base/win1252.h"
#include "data/fb.h"
#include "support/cliprocess.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/stat.h>

using sigap::test::CliResult;
using sigap::test::runCli;

namespace sigap {
namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of a folder with its bytes, and the hidden entries too (a staging folder left
// behind would show).
QMap<QString, QByteArray> folderSet(const QString &folder)
{
    QMap<QString, QByteArray> set;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        set.insert(name, contents(folder + QLatin1Char('/') + name));
    return set;
}

// A conflict with another user told in Portuguese: which operation, nothing changed, try
// again; the driver's English, if any, only in the detail after that.
void expectConflictMessage(const QString &err, const QString &operation)
{
    // The operation may carry a number ("a gravação do empenho 13").
    const qsizetype sentence = err.indexOf(QStringLiteral("Não foi possível concluir ") + operation);
    EXPECT_GE(sentence, 0) << err.toStdString();
    EXPECT_GT(err.indexOf(QStringLiteral(" porque outro usuário está alterando os mesmos dados"), sentence), sentence)
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Nada foi alterado; tente novamente"))) << err.toStdString();
    const qsizetype detail = err.indexOf(QStringLiteral("(Detalhe do banco de dados:"));
    for (const char *english : {"deadlock", "update conflicts", "lock time-out", "lock conflict", "concurrent transaction"}) {
        const qsizetype at = err.indexOf(QLatin1String(english), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            EXPECT_GT(at, detail) << english << " before the Portuguese sentence: " << err.toStdString();
        }
    }
}

// A process of the headless program started in the background.
class Background
{
public:
    explicit Background(const QStringList &args)
    {
        m_process.start(test::cliProgram(), args);
        EXPECT_TRUE(m_process.waitForStarted());
    }
    ~Background()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    CliResult wait(int ms = 180000)
    {
        CliResult r;
        // A process already seen finished (running()) is not waited for again.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ms)) {
            ADD_FAILURE() << "sigap-ro-cli did not finish";
            return r;
        }
        r.status = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        r.out = QString::fromUtf8(m_process.readAllStandardOutput());
        r.err = QString::fromUtf8(m_process.readAllStandardError());
        return r;
    }
    bool running() { return !m_process.waitForFinished(0) && m_process.state() == QProcess::Running; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// Gives a started program time to reach the lock it is to wait on. Waiting longer only makes
// the test slower; a program that does not wait is not what makes these tests pass.
void letItReachTheLock() { QThread::msleep(1500); }

class Concurrency : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (qgetenv("SIGAP_SERVER_DATA").isEmpty())
            return;
        local = std::make_unique<QTemporaryDir>();
        const CliResult demo = runCli({QStringLiteral("demo"), local->path()});
        demoError = demo.status == 0 ? QString() : demo.err;
    }
    static void TearDownTestSuite() { local.reset(); }

    void SetUp() override
    {
        const QString data = QString::fromLocal8Bit(qgetenv("SIGAP_SERVER_DATA"));
        ASSERT_FALSE(data.isEmpty()) << "run these tests through tests/server/run.sh";
        ASSERT_TRUE(demoError.isEmpty()) << demoError.toStdString();
        // A fresh copy for each test, reachable and writable by the server's own user.
        served = std::make_unique<QTemporaryDir>(data + QStringLiteral("/conc-XXXXXX"));
        const QString from = local->path() + QStringLiteral("/base/ARQ2026/");
        const QString to = served->path() + QStringLiteral("/base/ARQ2026/");
        QDir().mkpath(to);
        for (const QString &folder : {served->path(), served->path() + QStringLiteral("/base"), to})
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        for (const QString &name : QDir(from).entryList(QDir::Files)) {
            QFile::copy(from + name, to + name);
            QFile::setPermissions(to + name, QFileDevice::Permissions(0x6666));
        }
        dbPath = to + QStringLiteral("ZELT2026.FDB");
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(encode1252(QStringLiteral("[ZELT]\r\nAno=2026\r\nServidor=localhost\r\nSO_Servidor=LINUX\r\n"
                                            "Caminho_Base_Dados=%1/base/\r\nDiretorio_Servidor=%1/base/\r\n")
                                 .arg(served->path())));
    }

    QString iniPath() const { return served->path() + QStringLiteral("/Zelt.ini"); }
    QStringList withIni(QStringList args) const { return args << QStringLiteral("--ini") << iniPath(); }

    // A second user: an attachment of its own through the server.
    fb::Attachment other() const { return fb::Attachment::open(QStringLiteral("localhost:") + dbPath); }

    QStringList recompute() const
    {
        return withIni({QStringLiteral("balancete"), QStringLiteral("--periodo"), QStringLiteral("12"),
                        QStringLiteral("--tipo"), QStringLiteral("1")});
    }
    QStringList gerar(const QString &folder) const
    {
        return withIni({QStringLiteral("gerar"), QStringLiteral("--mes"), QStringLiteral("12"), QStringLiteral("--pasta"),
                        folder});
    }

    // December's joint rows, in order, as text.
    QStringList decemberRows(fb::Attachment &att) const
    {
        QStringList rows;
        fb::Transaction tr = att.begin();
        fb::Statement st(att, tr, QStringLiteral("SELECT UG, BALCO, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL FROM "
                                                 "CONPLA_TCE_MES WHERE MES=12 AND UG<>0 ORDER BY UG, BALCO"));
        fb::Cursor c = st.open();
        while (c.next())
            rows << QStringList{c.text(0), c.text(1), c.text(2), c.text(3), c.text(4), c.text(5)}.join(QLatin1Char(';'));
        return rows;
    }

    qint64 count(fb::Attachment &att, const QString &sql) const
    {
        fb::Transaction tr = att.begin();
        fb::Statement st(att, tr, sql);
        fb::Cursor c = st.open();
        return c.next() ? c.int64(0) : -1;
    }

    static inline std::unique_ptr<QTemporaryDir> local;
    static inline QString demoError;
    std::unique_ptr<QTemporaryDir> served;
    QString dbPath;
};

// A recomputation is one transaction: while it is midway (held by the test on its first row
// written), every other reader still sees the previous period whole; killed there, it leaves
// the previous period exactly as it was.
TEST_F(Concurrency, ARecomputationKilledMidwayLeavesThePreviousPeriod)
{
    ASSERT_EQ(runCli(recompute()).status, 0);
    fb::Attachment reader = other();
    const QStringList before = decemberRows(reader);
    ASSERT_GT(before.size(), 10);

    // The test's own stop point: the first row the recomputation inserts updates a row the
    // test keeps locked.
    fb::Attachment holder = other();
    holder.execute(QStringLiteral("CREATE TABLE TRAVA_TESTE (N INTEGER)"));
    holder.execute(QStringLiteral("INSERT INTO TRAVA_TESTE VALUES (0)"));
    holder.execute(QStringLiteral("CREATE TRIGGER TRAVA_TESTE_AI FOR CONPLA_TCE_MES AFTER INSERT AS "
                                  "BEGIN UPDATE TRAVA_TESTE SET N = N + 1; END"));
    fb::Transaction hold = holder.begin();
    fb::Statement(holder, hold, QStringLiteral("UPDATE TRAVA_TESTE SET N = -1")).execute();

    Background run(recompute());
    letItReachTheLock();
    ASSERT_TRUE(run.running()) << run.wait().err.toStdString();
    EXPECT_EQ(decemberRows(reader), before); // midway: the old rows, all of them
    ::kill(pid_t(run.process().processId()), SIGKILL);
    run.wait();
    hold.rollback();
    EXPECT_EQ(decemberRows(reader), before);
}

// Two recomputations of one period at once: the second waits for the first, both write every
// row and report the same rows, and the table holds one set.
TEST_F(Concurrency, TwoRecomputationsAtOnceBothWriteTheWholePeriod)
{
    const CliResult quiet = runCli(recompute());
    ASSERT_EQ(quiet.status, 0) << quiet.err.toStdString();
    fb::Attachment reader = other();
    const QStringList rows = decemberRows(reader);

    // Both start while another user holds the table; they then run one after the other.
    fb::Attachment holder = other();
    fb::Transaction hold = holder.begin(TrialBalance::workOptions());
    Background first(recompute());
    Background second(recompute());
    letItReachTheLock();
    hold.commit();
    const CliResult a = first.wait();
    const CliResult b = second.wait();
    for (const CliResult &r : {a, b}) {
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, quiet.out);
        EXPECT_FALSE(r.err.contains(QStringLiteral("violation"))) << r.err.toStdString();
    }
    EXPECT_EQ(decemberRows(reader), rows);
}

// A generation while other users recompute the month: its files are a quiet run's, or it
// fails in Portuguese; every recomputation completes or fails the same way.
TEST_F(Concurrency, AGenerationDuringRecomputationsWritesAQuietRunsFiles)
{
    QTemporaryDir quietOut;
    const CliResult quiet = runCli(gerar(quietOut.path()));
    ASSERT_EQ(quiet.status, 1) << quiet.err.toStdString(); // the demo carries defects
    const QMap<QString, QByteArray> expected = folderSet(quietOut.path());
    ASSERT_GE(expected.size(), 21);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir out;
        Background generation(gerar(out.path()));
        QList<CliResult> recomputations;
        while (generation.running() && recomputations.size() < 6)
            recomputations << runCli(recompute());
        const CliResult g = generation.wait();
        if (g.status == 1)
            EXPECT_EQ(folderSet(out.path()), expected);
        else {
            EXPECT_EQ(g.status, 3) << g.err.toStdString();
            expectConflictMessage(g.err, QStringLiteral("a geração dos arquivos"));
            EXPECT_TRUE(folderSet(out.path()).isEmpty());
        }
        for (const CliResult &r : recomputations) {
            if (r.status != 0) {
                EXPECT_EQ(r.status, 3) << r.err.toStdString();
                expectConflictMessage(r.err, QStringLiteral("o recálculo do balancete"));
            }
        }
    }
}

// The test holds a lock past the lock timeout: the program gives up within a bounded wait,
// says in Portuguese what could not be done, and changes nothing.
TEST_F(Concurrency, ALockHeldPastTheTimeoutIsToldInPortuguese)
{
    ASSERT_EQ(runCli(recompute()).status, 0);
    fb::Attachment reader = other();
    const QStringList before = decemberRows(reader);

    fb::Attachment holder = other();
    {
        fb::Transaction hold = holder.begin(TrialBalance::workOptions());
        const CliResult r = runCli(recompute(), (fb::kLockTimeoutSeconds + 60) * 1000);
        EXPECT_EQ(r.status, 3);
        expectConflictMessage(r.err, QStringLiteral("o recálculo do balancete"));
        hold.rollback();
    }
    EXPECT_EQ(decemberRows(reader), before);

    // A remaining payable another user keeps changing: the correction stops at it.
    holder.execute(QStringLiteral("UPDATE DESPES SET CATEC_ANT='7.7.77.77.' WHERE PKEMP=(SELECT MIN(D.PKEMP) FROM DESPES D "
                                  "JOIN DESDIS E ON E.FICHA=D.FICHA WHERE E.BALCO LIKE '3211%' AND D.VADEM>=0)"));
    fb::Transaction hold = holder.begin();
    fb::Statement(holder, hold,
                  QStringLiteral("UPDATE DESPES SET FRG='77' WHERE CATEC_ANT='7.7.77.77.'")).execute();
    const CliResult r = runCli(withIni({QStringLiteral("restos"), QStringLiteral("--corrigir-99")}),
                               (fb::kLockTimeoutSeconds + 60) * 1000);
    EXPECT_EQ(r.status, 3);
    expectConflictMessage(r.err, QStringLiteral("a gravação do empenho"));
    hold.rollback();
    EXPECT_EQ(count(reader, QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE CATEC_ANT='7.7.77.77.'")), 1);
}

// Another user's committed edit of a remaining payable survives "Corrigir p/ 99": the
// correction waits for that user, then reports the conflict instead of writing the row back
// from its old copy.
TEST_F(Concurrency, AConcurrentEditSurvivesTheCorrection)
{
    fb::Attachment holder = other();
    holder.execute(QStringLiteral("UPDATE DESPES SET CATEC_ANT='7.7.77.77.' WHERE PKEMP=(SELECT MIN(D.PKEMP) FROM DESPES D "
                                  "JOIN DESDIS E ON E.FICHA=D.FICHA WHERE E.BALCO LIKE '3211%' AND D.VADEM>=0)"));
    const qint64 pkemp = count(holder, QStringLiteral("SELECT PKEMP FROM DESPES WHERE CATEC_ANT='7.7.77.77.'"));
    ASSERT_GT(pkemp, 0);

    fb::Transaction edit = holder.begin();
    fb::Statement(holder, edit, QStringLiteral("UPDATE DESPES SET CODLO_ANT='070707' WHERE PKEMP=%1").arg(pkemp)).execute();
    Background correction(withIni({QStringLiteral("restos"), QStringLiteral("--corrigir-99")}));
    letItReachTheLock();
    edit.commit();
    const CliResult r = correction.wait();

    fb::Attachment reader = other();
    fb::Transaction tr = reader.begin();
    fb::Statement st(reader, tr, QStringLiteral("SELECT CODLO_ANT, CATEC_ANT FROM DESPES WHERE PKEMP=%1").arg(pkemp));
    fb::Cursor c = st.open();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text(0), QStringLiteral("070707")); // the other user's edit is there
    if (c.text(1) == QLatin1String("7.7.77.77.")) {
        // Not completed: the conflict was reported.
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(r.err.contains(QStringLiteral("outro usuário"))) << r.err.toStdString();
    } else {
        EXPECT_EQ(c.text(1), QStringLiteral("7.7.77.77.99"));
    }
}

// Two first publications of the same trial balance at once leave one row for the report; a
// republication replaces that row's PDF.
TEST_F(Concurrency, TwoFirstPublicationsMakeOneRow)
{
    ASSERT_EQ(runCli(recompute()).status, 0);
    fb::Attachment holder = other();
    holder.execute(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB='S'"));
    QTemporaryDir pdfs;
    auto publish = [&](const QString &name) {
        return withIni({QStringLiteral("balancete"), QStringLiteral("--visualizar"), QStringLiteral("--periodo"),
                        QStringLiteral("12"), QStringLiteral("--tipo"), QStringLiteral("1"), QStringLiteral("--pdf"),
                        pdfs.filePath(name), QStringLiteral("--publicar")});
    };
    const QString rowsOfTheReport =
        QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB WHERE CODIGOREL='BAL_VERIFIC_CONJ'");
    {
        fb::TransactionOptions reserve;
        reserve.protectedWrite = QStringList{QStringLiteral("TAB_TRANSP_WEB")};
        fb::Transaction hold = holder.begin(reserve);
        Background a(publish(QStringLiteral("a.pdf")));
        Background b(publish(QStringLiteral("b.pdf")));
        letItReachTheLock();
        hold.commit();
        for (Background *p : {&a, &b}) {
            const CliResult r = p->wait();
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
        }
    }
    EXPECT_EQ(count(holder, rowsOfTheReport), 1);

    // The republication replaces the stored document of that row (an old one stands in here).
    holder.execute(QStringLiteral("UPDATE TAB_TRANSP_WEB SET PDF='ANTIGO' WHERE CODIGOREL='BAL_VERIFIC_CONJ'"));
    const qint64 codigo = count(holder, QStringLiteral("SELECT CODIGO FROM TAB_TRANSP_WEB WHERE CODIGOREL='BAL_VERIFIC_CONJ'"));
    const CliResult again = runCli(publish(QStringLiteral("c.pdf")));
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(count(holder, rowsOfTheReport), 1);
    fb::Transaction tr = holder.begin();
    fb::Statement st(holder, tr,
                     QStringLiteral("SELECT CODIGO, PDF FROM TAB_TRANSP_WEB WHERE CODIGOREL='BAL_VERIFIC_CONJ'"));
    fb::Cursor c = st.open();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.int64(0), codigo);
    EXPECT_TRUE(c.blob(1).startsWith("%PDF-")) << c.blob(1).left(20).toStdString();
}

// A generation that fails at a late file, or is stopped midway, leaves the output folder
// holding the previous run's set exactly.
TEST_F(Concurrency, AFailedOrStoppedGenerationLeavesThePreviousSet)
{
    QTemporaryDir out;
    ASSERT_EQ(runCli(gerar(out.path())).status, 1);
    const QMap<QString, QByteArray> previous = folderSet(out.path());
    ASSERT_GE(previous.size(), 21);

    // Stopped after its eighth file.
    {
        Background run(gerar(out.path()));
        QByteArray output;
        while (output.count(".XML") < 8 && run.running()) {
            run.process().waitForReadyRead(50);
            output += run.process().readAllStandardOutput();
        }
        ASSERT_TRUE(run.running()) << output.toStdString();
        ::kill(pid_t(run.process().processId()), SIGTERM);
        const CliResult r = run.wait();
        EXPECT_EQ(r.status, 143) << r.err.toStdString();
        EXPECT_EQ(folderSet(out.path()), previous);
    }

    // Failing at the bank accounts, the twentieth file, with the nineteen others made.
    fb::Attachment holder = other();
    holder.execute(QStringLiteral("DROP TABLE DESCON"));
    const CliResult r = runCli(gerar(out.path()));
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Erro na Geração dos Arquivos!"))) << r.err.toStdString();
    EXPECT_EQ(folderSet(out.path()), previous);
}

// Any system user of the workstation can use the program after another one, and the engine
// still refuses a second program on the same local database, whoever runs it.
TEST_F(Concurrency, ASecondSystemUserOfTheWorkstation)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    struct stat sharedBefore {};
    const bool sharedExisted = ::stat("/tmp/firebird", &sharedBefore) == 0;

    auto asNobody = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                        QStringLiteral("--clear-groups"), QStringLiteral("env"),
                                                        QStringLiteral("-u"), QStringLiteral("FIREBIRD_LOCK"),
                                                        QStringLiteral("-u"), QStringLiteral("XDG_RUNTIME_DIR"),
                                                        QStringLiteral("HOME=/tmp"), test::cliProgram()}
                                               + args);
        p.waitForFinished(300000);
        return CliResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                         QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };

    // This user (root) first, then another.
    QTemporaryDir mine, theirs;
    ASSERT_EQ(runCli({QStringLiteral("demo"), mine.path()}).status, 0);
    QFile::setPermissions(theirs.path(), QFileDevice::Permissions(0x7777));
    const CliResult second = asNobody({QStringLiteral("demo"), theirs.path()});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();

    // The other user's database opened here, in this process: their program is refused with
    // the "in use" message.
    const QString db = theirs.path() + QStringLiteral("/base/ARQ2026/ZELT2026.FDB");
    for (const QString &folder : {theirs.path() + QStringLiteral("/base"), theirs.path() + QStringLiteral("/base/ARQ2026")})
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(db, QFileDevice::Permissions(0x6666));
    {
        fb::Attachment here = fb::Attachment::open(db);
        const CliResult refused =
            asNobody({QStringLiteral("restos"), QStringLiteral("--listar"), QStringLiteral("--ini"),
                      theirs.path() + QStringLiteral("/Zelt.ini")});
        EXPECT_EQ(refused.status, 3);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("está em uso por outro programa"))) << refused.err.toStdString();
    }

    // The shared default lock folder is as it was (or still absent).
    struct stat sharedAfter {};
    const bool sharedExists = ::stat("/tmp/firebird", &sharedAfter) == 0;
    EXPECT_EQ(sharedExists, sharedExisted);
    if (sharedExisted && sharedExists) {
        EXPECT_EQ(sharedAfter.st_uid, sharedBefore.st_uid);
        EXPECT_EQ(sharedAfter.st_mode, sharedBefore.st_mode);
    }
}

} // namespace
} // namespace sigap
