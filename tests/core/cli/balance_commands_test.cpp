// The trial balance commands of the headless program, run as a separate process:
// "inconsistencias", "titulos" and "balancete" (recalculation and --visualizar).
#include "balancefixture.h"
#include "support/cliprocess.h"

#include <QProcess>
#include <QTemporaryDir>

namespace sigap {
namespace {

// Runs the trial balance commands against the fixture's installation. cli closes the fixture's own
// connection, so a test that writes or queries through it after a command must call reopen first.
// Examples are in the titulos test and in the publishing part of the balancete test.
class BalanceCommandsTest : public test::SmallChartFixture
{
protected:
    // Every test below starts from entities 1 and 2 and the small chart; the tests that filter by
    // entity pass --entidade 1.
    void SetUp() override
    {
        entity(1, 100);
        entity(2, 200);
        smallChart(QStringLiteral("1.1"));
    }

    // The embedded engine opens a database for one process at a time.
    test::CliResult cli(const QStringList &args)
    {
        inst.attachment().close();
        // --ini goes after the caller's arguments, so every command reads this fixture's
        // installation and never a default one.
        return test::runCli(args + QStringList{QStringLiteral("--ini"), inst.iniPath()});
    }

    // The rows of TAB_TRANSP_WEB, read on a connection closed again at once.
    QList<QVariantMap> published()
    {
        auto database = inst.database();
        return database->rows(QStringLiteral("SELECT ENTIDADE, CODIGOREL, PERIODO FROM TAB_TRANSP_WEB"));
    }

    // The fixture's own connection, again, after a command ran.
    void reopen() { inst.attachment() = fb::Attachment::open(inst.dbPath()); }

    // pdftotext writes the text to standard output ("-"); -layout keeps the table columns on their
    // lines. If the tool is missing or times out after 60 seconds, the result is empty and every
    // contains check on it fails.
    static QString pdfText(const QString &file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // SkipEmptyParts drops blank lines and the trailing newline, so comparisons see only lines
    // that have text.
    static QStringList lines(const QString &text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    // Holds the PDFs the commands write; QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir tmp;
};

// Period 2 is consistent, so the command exits 0 and prints nothing. Period 3 ends with two rows
// for UG 1 at 10 each, so the final sum is 10 + 10 = 20. The command reports that sum as "20,00"
// and exits 1.
TEST_F(BalanceCommandsTest, InconsistenciasPrintsTheReportLinesAndTellsByItsExit)
{
    row(2, 1, CAIXA, 10, 5, 0, 15);
    row(2, 1, FORN, -10, 0, 5, -15);
    row(2, 1, TITULO, 10, 5, 0, 15);
    row(3, 1, CAIXA, 10, 0, 0, 10);
    row(3, 1, FORN, -10, 0, 0, 10); // inverted, and the final sum is off
    row(3, 2, CAIXA, 0, 0, 0, 0);
    const QString inverted = QStringLiteral("->CONTA \"211100000000000-TITULO 211100000000000\" NATUREZA ->C SALDO FINAL:10,00");

    test::CliResult balanced = cli({QStringLiteral("inconsistencias"), QStringLiteral("--periodo"), QStringLiteral("2"),
                           QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--entidade"), QStringLiteral("1")});
    EXPECT_EQ(balanced.status, 0) << balanced.err.toStdString();
    EXPECT_TRUE(balanced.out.isEmpty()) << balanced.out.toStdString();

    test::CliResult found = cli({QStringLiteral("inconsistencias"), QStringLiteral("--periodo"), QStringLiteral("3"),
                        QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--entidade"), QStringLiteral("1")});
    EXPECT_EQ(found.status, 1) << found.err.toStdString();
    // Splitting without SkipEmptyParts keeps the empty strings, so out[1] and out[2] can check the
    // two blank lines.
    const QStringList out = found.out.split(QLatin1Char('\n'));
    ASSERT_GE(out.size(), 4);
    EXPECT_EQ(out[0], QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO O VALOR ATUAL É:20,00"));
    EXPECT_EQ(out[1], QString()); // the inverted-balance group starts with two empty lines
    EXPECT_EQ(out[2], QString());
    EXPECT_TRUE(out.contains(inverted)) << found.out.toStdString();

    // Each refusal prints only to stderr. Period 5 has no rows, which exits 1 like a report with
    // findings. Malformed arguments exit 2: a missing entity for kind 0, an entity that is not a
    // number, and a period above 14.
    struct Refusal
    {
        QStringList args;
        int exit;
        QString message;
    };
    const QList<Refusal> refusals = {
        {{QStringLiteral("--periodo"), QStringLiteral("5"), QStringLiteral("--tipo"), QStringLiteral("1")},
         1, QStringLiteral("Clique em recalcular! Pois nada foi encontrado para o mês escolhido!")},
        {{QStringLiteral("--periodo"), QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("0")},
         2, QStringLiteral("Especifique a Entidade Contabil!")},
        {{QStringLiteral("--periodo"), QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("0"),
          QStringLiteral("--entidade"), QStringLiteral("1 OR 1=1")},
         2, QStringLiteral("--entidade deve ser o código numérico da entidade")},
        {{QStringLiteral("--periodo"), QStringLiteral("15"), QStringLiteral("--tipo"), QStringLiteral("1")},
         2, QStringLiteral("--periodo deve ser um número de 0 a 14")},
    };
    for (const Refusal &r : refusals) {
        // Labels each failure with the arguments that caused it, because the loop body is shared.
        SCOPED_TRACE(r.args.join(QLatin1Char(' ')).toStdString());
        const test::CliResult res = cli(QStringList{QStringLiteral("inconsistencias")} + r.args);
        EXPECT_EQ(res.status, r.exit);
        EXPECT_TRUE(res.err.contains(r.message)) << res.err.toStdString();
        EXPECT_TRUE(res.out.isEmpty());
    }
}

// The opening of the isolated kind with only a loaded closing (period -1): the totals come
// from the closing rows, the other checks from the period chosen.
TEST_F(BalanceCommandsTest, InconsistenciasOfTheOpeningUsesTheLoadedClosingForTheTotals)
{
    // Only a period -1 row with a final value of 7 exists. Asking for period 0 therefore reports
    // 7,00 for both the initial and the final sums, and nothing else.
    row(-1, 1, CAIXA, 7, 0, 0, 7);
    const test::CliResult r = cli({QStringLiteral("inconsistencias"), QStringLiteral("--periodo"), QStringLiteral("0"),
                          QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--entidade"), QStringLiteral("1")});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(lines(r.out), (QStringList{QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS DEVEM SER ZERO O VALOR ATUAL É:7,00"),
                                         QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO O VALOR ATUAL É:7,00")}));
}

// With no postings, titulos prints only the CSV header and exits 0. After three postings it exits
// 1 and lists only the two on the synthetic account. The CAIXA posting is left out. Rows come
// ordered by UG, so UG 1's sequence 3 comes before UG 2's sequence 1. The fourth post argument is
// the debit, yet the CSV puts CREDITO before DEBITO: "7" shows as 0,00;7,00.
TEST_F(BalanceCommandsTest, TitulosListsPostingsOnSyntheticAccountsAsCsvAndPdf)
{
    const QString pdf = tmp.filePath(QStringLiteral("titulos.pdf"));
    test::CliResult none = cli({QStringLiteral("titulos")});
    EXPECT_EQ(none.status, 0) << none.err.toStdString();
    EXPECT_EQ(none.out, QStringLiteral("UG;SEQUENCIA;DATA;CONTA;HISTORICO;CREDITO;DEBITO\n"));

    // The empty run closed the fixture connection, and post needs it back.
    reopen();
    post(2, QDate(2009, 11, 3), TITULO, "0", "1234.5", QStringLiteral("PAGTO; \"NF\" 12"));
    post(1, QDate(2009, 1, 2), CAIXA, "5", "0");
    post(1, QDate(2009, 2, 9), TITULO, "7", "0", QStringLiteral("AJUSTE"));
    test::CliResult some = cli({QStringLiteral("titulos"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(some.status, 1) << some.err.toStdString();
    // The history holding ';' and '"' is quoted, with its quotes doubled. 1234.5 prints as
    // 1.234,50.
    EXPECT_EQ(some.out, QStringLiteral("UG;SEQUENCIA;DATA;CONTA;HISTORICO;CREDITO;DEBITO\n"
                                       "1;3;09/02/2009;100000000000000;AJUSTE;0,00;7,00\n"
                                       "2;1;03/11/2009;100000000000000;\"PAGTO; \"\"NF\"\" 12\";1.234,50;0,00\n"));
    EXPECT_TRUE(some.err.isEmpty()) << some.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("ERROS NOS LANÇAMENTOS"))) << text.toStdString();
    // The PDF shows the history as entered, without the CSV quoting.
    EXPECT_TRUE(text.contains(QStringLiteral("PAGTO; \"NF\" 12"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1.234,50")));
    EXPECT_TRUE(text.contains(QStringLiteral("Histórico do lançamento")));
}

// The second posting goes to an account absent from the chart, so the command exits 2 before
// computing. The message names that account, control number 2 and UG 1. Nothing is stored in
// CONPLA_TCE_MES.
TEST_F(BalanceCommandsTest, BalanceteRefusesToComputeWithPostingsInAccountsMissingFromTheChart)
{
    post(1, QDate(2009, 3, 5), CAIXA, "10", "0");
    post(1, QDate(2009, 3, 5), QStringLiteral("999999999999999"), "0", "10");
    const test::CliResult r = cli({QStringLiteral("balancete"), QStringLiteral("--periodo"), QStringLiteral("3"),
                          QStringLiteral("--tipo"), QStringLiteral("1")});
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("CONTA N.º 999999999999999 NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º 2 - UG 1)\n"));
    reopen();
    EXPECT_TRUE(db().rows(QStringLiteral("SELECT * FROM CONPLA_TCE_MES")).isEmpty());
}

// The computation succeeds (exit 0) even though a posting on the synthetic account triggers the
// warnings on stderr. The --visualizar listing gives UG 0 as the sum of the UGs: the synthetic
// account has 10 from UG 1 plus 1 from UG 2, so 11,00. The credit account ends at -10,00, which
// the PDF prints as (10,00). In the PDF, the 15 digits of 111110100000000 are grouped
// 1.1.1.1.1.01.00.00.00.00.
TEST_F(BalanceCommandsTest, BalanceteComputesThenWarnsAboutSyntheticPostingsAndLists)
{
    post(1, QDate(2009, 3, 5), CAIXA, "10", "0");
    post(1, QDate(2009, 3, 5), FORN, "0", "10");
    post(2, QDate(2009, 3, 6), TITULO, "1", "0");
    const test::CliResult r = cli({QStringLiteral("balancete"), QStringLiteral("--periodo"), QStringLiteral("3"),
                          QStringLiteral("--tipo"), QStringLiteral("1")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(
        "ERRO NA CHECAGEM: Os lançamentos mostrados anteriormente em contas títulos podem prejudicar o balancete!")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 lançamento em contas sintéticas"))) << r.err.toStdString();

    const QString pdf = tmp.filePath(QStringLiteral("balancete.pdf"));
    const test::CliResult v = cli({QStringLiteral("balancete"), QStringLiteral("--visualizar"), QStringLiteral("--periodo"),
                          QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(v.status, 0) << v.err.toStdString();
    EXPECT_EQ(v.out, QStringLiteral("CONTA;UG;TP;TITULO;GR;SALDO_ANTERIOR;DEBITO;CREDITO;SALDO_ATUAL;DC;CC\n"
                                    "100000000000000;0;S;TITULO 100000000000000;F;0,00;11,00;0,00;11,00;;\n"
                                    "100000000000000;1;S;TITULO 100000000000000;F;0,00;10,00;0,00;10,00;;\n"
                                    "100000000000000;2;S;TITULO 100000000000000;F;0,00;1,00;0,00;1,00;;\n"
                                    "111110100000000;0;A;TITULO 111110100000000;F;0,00;10,00;0,00;10,00;D;(11)\n"
                                    "111110100000000;1;A;TITULO 111110100000000;F;0,00;10,00;0,00;10,00;D;(11)\n"
                                    "211100000000000;0;A;TITULO 211100000000000;P;0,00;0,00;10,00;-10,00;C;\n"
                                    "211100000000000;1;A;TITULO 211100000000000;P;0,00;0,00;10,00;-10,00;C;\n"));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("BALANCETE-CONJUNTO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Março")));
    EXPECT_TRUE(text.contains(QStringLiteral("(10,00)"))) << "negatives in parentheses";
    EXPECT_TRUE(text.contains(QStringLiteral("1.1.1.1.1.01.00.00.00.00")));

    // --publicar stores the printout only where publishing is switched on.
    const QStringList publicar = {QStringLiteral("balancete"), QStringLiteral("--visualizar"), QStringLiteral("--periodo"),
                                  QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("0"),
                                  QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf,
                                  QStringLiteral("--publicar")};
    reopen();
    // With TRANSP_WEB 'N', --publicar still exits 0 but says nothing was published, and
    // TAB_TRANSP_WEB stays empty.
    inst.exec(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB='N'"));
    const test::CliResult off = cli(publicar);
    EXPECT_EQ(off.status, 0) << off.err.toStdString();
    EXPECT_TRUE(off.err.contains(QStringLiteral("nada foi publicado"))) << off.err.toStdString();
    EXPECT_TRUE(published().isEmpty());
    reopen();
    inst.exec(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB='S'"));
    const test::CliResult on = cli(publicar);
    EXPECT_EQ(on.status, 0) << on.err.toStdString();
    // With TRANSP_WEB 'S', one row is stored for entity 1 and report BAL_VERIFIC. Its period label
    // is the two-digit month, a dash, and the month name.
    const auto stored = published();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(QStringLiteral("ENTIDADE")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored[0].value(QStringLiteral("CODIGOREL")).toString(), QStringLiteral("BAL_VERIFIC"));
    EXPECT_EQ(stored[0].value(QStringLiteral("PERIODO")).toString(), QStringLiteral("03-Março"));

    // Period 4 was never computed, so --visualizar exits 1 with stdout empty.
    const test::CliResult empty = cli({QStringLiteral("balancete"), QStringLiteral("--visualizar"), QStringLiteral("--periodo"),
                              QStringLiteral("4"), QStringLiteral("--tipo"), QStringLiteral("1")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.out.isEmpty());
    EXPECT_TRUE(empty.err.contains(QStringLiteral("Clique em recalcular! Pois nada foi encontrado para o mês escolhido!")));
}

} // namespace
} // namespace sigap
