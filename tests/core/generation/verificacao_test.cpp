// The month's verification: each check firing and not firing on a small fixture, the order
// and situations of its lines, and the command "verificar" (output, exit status, read-only).
#include "generation/verificacao.h"

#include "balance/trialbalance.h"
#include "data/database.h"

#include "support/cliprocess.h"
#include "support/demofixture.h"
#include "support/runfixture.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include "sigap/errorlog.h"

#include <QDateTime>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace sigap::test {
namespace {

using Seed = std::function<void(TempInstallation &)>;

// A month (March 2009) whose budget totals agree with the daily chart: revenue of 100,00 on
// both sides and a commitment of 50,00 posted as committed credit.
void balancedMonth(TempInstallation &inst)
{
    // Entity 1 is the only company. Its ordinary revenue sheet 1 takes 100,00 on 10 March, and
    // posting 1 below repeats it as a credit of 100 on the revenue account, so the revenue
    // cross-check finds both sides equal.
    inst.insert(QStringLiteral("TABEMPRESA"), {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
    inst.insert(QStringLiteral("RECDIS"), {{"FICHA", 1}, {"EMPRESA", 1}, {"EXTRA", "N"}});
    inst.insert(QStringLiteral("RECEIT"), {{"NLANC", 1}, {"FICHA", 1}, {"DTLAN", QDate(2009, 3, 10)}, {"VAREC", 100}});
    // Expense sheet 1 belongs to entity 1. Its ordinary commitment of 50,00 on 5 March is matched
    // by postings 3 and 4 below, so the expense cross-check finds no difference.
    inst.insert(QStringLiteral("DESDIS"), {{"FICHA", 1}, {"EMPRESA", 1}, {"EXTRA", "N"}, {"BALCO", "333900000"}});
    inst.insert(QStringLiteral("DESPES"), {{"PKEMP", 1}, {"NEMPG", 1}, {"TPEM", "OR"}, {"FICHA", 1},
                                           {"DATAE", QDateTime(QDate(2009, 3, 5), QTime(0, 0))}, {"VADEM", 50}});
    // All four chart accounts are analytic ("A") and carry group "P". The synthetic-account and
    // defects cases each remove one of these, so these rows must stay complete for "nothing wrong"
    // to come out Ok.
    const char *accounts[][3] = {{"411100000000000", "A", "RECEITA"},
                                 {"192410101000000", "A", "CREDITO EMPENHADO"},
                                 {"292410101000000", "A", "CREDITO EMPENHADO A LIQUIDAR"},
                                 {"111100000000000", "A", "CAIXA"}};
    for (const auto &a : accounts)
        inst.insert(QStringLiteral("CONPLA_TCE"),
                    {{"BALCO", a[0]}, {"N1", a[0]}, {"TIPO", a[1]}, {"TITCO", a[2]}, {"GRUPO", "P"}});
    // Every posting made here is entity 1 on 10 March, inside the verified month.
    auto posting = [&](int seq, const char *balco, double debit, double credit) {
        inst.insert(QStringLiteral("CONDIA_TCE"), {{"SEQUENCIA", seq}, {"UG", 1}, {"DATAE", QDate(2009, 3, 10)},
                                                   {"BALCO", balco}, {"DEBIT", debit}, {"CREDI", credit}, {"IE", 0}});
    };
    // Debits 100 + 50 and credits 100 + 50 come to 150 on each side, so the trial balance computed
    // from these rows has balanced movements and gives no inconsistency lines.
    posting(1, "411100000000000", 0, 100);
    posting(2, "111100000000000", 100, 0);
    posting(3, "192410101000000", 50, 0);
    posting(4, "292410101000000", 0, 50);
}

// The isolated trial balance of March for entity 1 computed and stored, as the accountant
// leaves it after recalculating.
void storeMarchBalance(TempInstallation &inst)
{
    // On failure the fatal assertion leaves only this helper, not the calling test, and prints the
    // first message the calculation showed as the explanation.
    auto db = inst.database();
    RecordingMessages messages;
    ASSERT_TRUE(TrialBalance(*db, messages).CALCULA_BALANCETE(3, TrialBalance::Isolado, QStringLiteral("1")))
        << messages.shown.value(0).text.toStdString();
}

// Postings of entity 1 in March.
void postInMarch(TempInstallation &inst, int seq, const char *balco, double debit, double credit)
{
    // These postings are dated 20 March, after those of balancedMonth. Called after
    // storeMarchBalance, they leave the stored balance out of date unless the balance is stored
    // again.
    inst.insert(QStringLiteral("CONDIA_TCE"), {{"SEQUENCIA", seq}, {"UG", 1}, {"DATAE", QDate(2009, 3, 20)},
                                               {"BALCO", balco}, {"DEBIT", debit}, {"CREDI", credit}, {"IE", 0}});
}

struct Case
{
    // Passed to SCOPED_TRACE, so any failure names its case.
    const char *name;
    // Runs after the balanced month and its stored balance, and adds the one fault the case is
    // about.
    Seed seed;
    const char *check; // the check that fires (null: none)
    // Expected count on the firing check's line, and on the file line that follows the defects
    // check. Every other line must show 0.
    qint64 quantidade;
    // Expected situation of the firing line and of the verification's worst(). Lines that don't
    // fire must be Ok.
    CheckSituation situacao;
};

// Each case starts from a fresh installation holding balancedMonth and its stored March balance.
// The seed is therefore the only difference from the "nothing wrong" case.
QList<Case> cases()
{
    // Builds a seed with two remaining-payable commitments (type "RP", dated 2008) on a new sheet
    // 9. Both lack the same previous-year column, so the matching check counts 2.
    auto remainingPayable = [](const char *missing) {
        return [missing](TempInstallation &inst) {
            inst.insert(QStringLiteral("DESDIS"), {{"FICHA", 9}, {"EMPRESA", 1}, {"EXTRA", "N"}, {"BALCO", "321100000"}});
            for (int pk : {91, 92}) {
                QVariantMap row{{"PKEMP", pk}, {"NEMPG", pk}, {"TPEM", "RP"}, {"FICHA", 9},
                                {"DATAE", QDateTime(QDate(2008, 6, 1), QTime(0, 0))}, {"VADEM", 0},
                                {"CODLO_ANT", "0201"}, {"CATEC_ANT", "3.3.90.30.01"},
                                {"CFPRO_ANT", "10.301.0010.2002.0000"}};
                // Drops the named column so the insert leaves it unset. The other two
                // previous-year columns stay filled, so their checks stay at 0.
                row.remove(QLatin1String(missing));
                inst.insert(QStringLiteral("DESPES"), row);
            }
        };
    };
    return {
        {"nothing wrong", [](TempInstallation &) {}, nullptr, 0, CheckSituation::Ok},
        {"payment up to the month without apportionment",
         [](TempInstallation &inst) {
             // Paid on 3 February, before the end of March, with no apportionment row for order 7.
             inst.insert(QStringLiteral("ORDPAG"), {{"ORDPG", 7}, {"EMPRESA", 1}, {"DTPAG", QDate(2009, 2, 3)},
                                                    {"VALOR", 10}, {"COMP", "S"}});
         },
         "PAGAMENTOS_SEM_RATEIO", 1, CheckSituation::Impeditivo},
        {"payment after the month does not count",
         [](TempInstallation &inst) {
             // Paid on 3 April, after the verified month, so the same missing apportionment is not
             // counted.
             inst.insert(QStringLiteral("ORDPAG"), {{"ORDPG", 7}, {"EMPRESA", 1}, {"DTPAG", QDate(2009, 4, 3)},
                                                    {"VALOR", 10}, {"COMP", "S"}});
         },
         nullptr, 0, CheckSituation::Ok},
        {"payment with its apportionment",
         [](TempInstallation &inst) {
             inst.insert(QStringLiteral("ORDPAG"), {{"ORDPG", 7}, {"EMPRESA", 1}, {"DTPAG", QDate(2009, 2, 3)},
                                                    {"VALOR", 10}, {"COMP", "S"}});
             // An apportionment for order 7 covering its full 10,00 keeps the check at 0.
             inst.insert(QStringLiteral("RATEIO_PAGAMENTO"), {{"ID", 1}, {"ORDPG", 7}, {"PKEMP", 1}, {"VALOR", 10}});
         },
         nullptr, 0, CheckSituation::Ok},
        {"revenue not posted to the daily chart",
         [](TempInstallation &inst) {
             // A single cent of revenue on the month's last day, with no daily posting, is enough
             // to fire the check.
             inst.insert(QStringLiteral("RECEIT"),
                         {{"NLANC", 2}, {"FICHA", 1}, {"DTLAN", QDate(2009, 3, 31)}, {"VAREC", 0.01}});
         },
         "CONFERENCIA_RECEITA", 1, CheckSituation::Impeditivo},
        {"commitment not posted to the daily chart",
         [](TempInstallation &inst) {
             // A commitment at 16:00 on 31 March still falls in March, and its 5,00 has no
             // posting.
             inst.insert(QStringLiteral("DESPES"), {{"PKEMP", 2}, {"NEMPG", 2}, {"TPEM", "GL"}, {"FICHA", 1},
                                                    {"DATAE", QDateTime(QDate(2009, 3, 31), QTime(16, 0))},
                                                    {"VADEM", 5}});
         },
         "CONFERENCIA_DESPESA", 1, CheckSituation::Impeditivo},
        {"remaining payables without their unit", remainingPayable("CODLO_ANT"), "RESTOS_SEM_UNIDADE", 2,
         CheckSituation::Impeditivo},
        {"remaining payables without their category", remainingPayable("CATEC_ANT"), "RESTOS_SEM_CATEGORIA", 2,
         CheckSituation::Impeditivo},
        {"remaining payables without their functional classification", remainingPayable("CFPRO_ANT"),
         "RESTOS_SEM_FUNCIONAL", 2, CheckSituation::Impeditivo},
        {"posting in an account missing from the chart (another entity, another month)",
         [](TempInstallation &inst) {
             // This posting is for entity 2 in August, yet the chart check counts it even though
             // it lies outside the verified entity and month.
             inst.insert(QStringLiteral("CONDIA_TCE"), {{"SEQUENCIA", 40}, {"UG", 2}, {"DATAE", QDate(2009, 8, 1)},
                                                        {"BALCO", "999999999000000"}, {"DEBIT", 1}, {"IE", 0}});
         },
         "CONTAS_FORA_DO_PLANO", 1, CheckSituation::Impeditivo},
        {"postings on a synthetic account",
         [](TempInstallation &inst) {
             // A synthetic ("S") account with two November postings gives a count of 2 as Atencao,
             // not blocking, again outside the verified month.
             inst.insert(QStringLiteral("CONPLA_TCE"),
                         {{"BALCO", "111000000000000"}, {"N1", "111000000000000"}, {"TIPO", "S"}, {"TITCO", "DISPONIVEL"}});
             for (int seq : {50, 51})
                 inst.insert(QStringLiteral("CONDIA_TCE"), {{"SEQUENCIA", seq}, {"UG", 1}, {"DATAE", QDate(2009, 11, 1)},
                                                            {"BALCO", "111000000000000"}, {"DEBIT", 1}, {"IE", 0}});
         },
         "LANCAMENTOS_EM_TITULOS", 2, CheckSituation::Atencao},
        {"movements that do not balance (recalculated and stored)",
         [](TempInstallation &inst) {
             // A one-sided debit of 7 leaves March's movements unbalanced. Storing the balance
             // again afterwards keeps the stale-balance check at 0, so only the inconsistency
             // check fires.
             postInMarch(inst, 60, "111100000000000", 7, 0);
             storeMarchBalance(inst);
         },
         // the movement totals and the final balances' total
         "INCONSISTENCIAS_IMPEDITIVAS", 2, CheckSituation::Impeditivo},
        {"a final balance against the account's nature (recalculated and stored)",
         [](TempInstallation &inst) {
             // A credit-nature (D_C "C") analytic account. The 10,00 debit below leaves it with a
             // debit final balance, against its nature.
             inst.insert(QStringLiteral("CONPLA_TCE"), {{"BALCO", "211100000000000"}, {"N1", "211100000000000"},
                                                        {"TIPO", "A"}, {"D_C", "C"}, {"TITCO", "FORNECEDORES"},
                                                        {"GRUPO", "P"}});
             postInMarch(inst, 61, "211100000000000", 10, 0);
             // The matching credit keeps the movements balanced, so only the indicative check
             // fires and the impeditive one stays at 0.
             postInMarch(inst, 62, "111100000000000", 0, 10);
             storeMarchBalance(inst);
         },
         "INCONSISTENCIAS_INDICATIVAS", 1, CheckSituation::Atencao},
        {"a stored movement off by a ten-thousandth",
         [](TempInstallation &inst) {
             // Changes one account's stored debit by 0,0001 without touching the postings. Stored
             // and fresh balances then differ in exactly one row.
             inst.attachment().execute(QStringLiteral("UPDATE CONPLA_TCE_MES SET DEBIT = DEBIT + 0.0001 "
                                                      "WHERE MES = 3 AND UG = 1 AND BALCO = '111100000000000'"));
         },
         "BALANCETE_DESATUALIZADO", 1, CheckSituation::Atencao},
        {"a posting after the balance was stored",
         [](TempInstallation &inst) {
             // Two postings made after the balance was stored change two accounts, so two stored
             // rows differ from a fresh computation.
             postInMarch(inst, 63, "111100000000000", 5, 0);
             postInMarch(inst, 64, "292410101000000", 0, 5);
         },
         "BALANCETE_DESATUALIZADO", 2, CheckSituation::Atencao},
        {"no balance stored for the month",
         [](TempInstallation &inst) {
             // With nothing stored, each of the four accounts posted in balancedMonth counts as
             // one outdated row, giving 4.
             inst.attachment().execute(QStringLiteral("DELETE FROM CONPLA_TCE_MES"));
         },
         "BALANCETE_DESATUALIZADO", 4, CheckSituation::Atencao},
        {"an analytic account without its accounting system, posted in the month",
         [](TempInstallation &inst) {
             // This account is analytic but has no GRUPO. Posted and stored, it gives a defect in
             // the balance file rather than in the balances.
             inst.insert(QStringLiteral("CONPLA_TCE"), {{"BALCO", "113100000000000"}, {"N1", "113100000000000"},
                                                        {"TIPO", "A"}, {"TITCO", "BANCOS"}});
             postInMarch(inst, 65, "113100000000000", 3, 0);
             postInMarch(inst, 66, "111100000000000", 0, 3);
             storeMarchBalance(inst);
         },
         // followed by its file's line, DEFEITOS:BALANCETEVERIFICACAO.XML
         "DEFEITOS_NOS_ARQUIVOS", 1, CheckSituation::Atencao},
        {"the consolidated rows (UG 0) are not the entities' balance",
         [](TempInstallation &inst) {
             // A stored row for UG 0 matches no entity's fresh balance. The case expects no check
             // to fire, so such rows stay out of the comparison.
             inst.insert(QStringLiteral("CONPLA_TCE_MES"), {{"MES", 3}, {"UG", 0}, {"BALCO", "111100000000000"},
                                                            {"SALDO_INICIAL", 0}, {"DEBIT", 1}, {"CREDI", 0},
                                                            {"SALDO_FINAL", 1}});
         },
         nullptr, 0, CheckSituation::Ok},
    };
}

// The twelve checks in the order the verification must list them. Each one appears on every run,
// whether it fires or not.
const QStringList kChecks = {QStringLiteral("PAGAMENTOS_SEM_RATEIO"),  QStringLiteral("CONFERENCIA_RECEITA"),
                             QStringLiteral("CONFERENCIA_DESPESA"),    QStringLiteral("RESTOS_SEM_UNIDADE"),
                             QStringLiteral("RESTOS_SEM_CATEGORIA"),   QStringLiteral("RESTOS_SEM_FUNCIONAL"),
                             QStringLiteral("CONTAS_FORA_DO_PLANO"),   QStringLiteral("LANCAMENTOS_EM_TITULOS"),
                             QStringLiteral("INCONSISTENCIAS_IMPEDITIVAS"), QStringLiteral("INCONSISTENCIAS_INDICATIVAS"),
                             QStringLiteral("BALANCETE_DESATUALIZADO"), QStringLiteral("DEFEITOS_NOS_ARQUIVOS")};

TEST(Verificacao, EachCheckFiresOnItsFaultAndOnlyThen)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own installation, so no seed reaches the next case.
        TempInstallation inst;
        balancedMonth(inst);
        storeMarchBalance(inst);
        c.seed(inst);
        auto db = inst.database();
        RecordingMessages messages;
        const MonthVerification v = MonthVerifier(*db, messages).verify(3, QStringLiteral("00"));
        // Only the defects case adds a line after the twelve checks.
        const bool defects = c.check && QLatin1String(c.check) == QLatin1String("DEFEITOS_NOS_ARQUIVOS");
        QStringList names;
        for (const MonthCheck &check : v.checks) {
            names << check.verificacao;
            // A file's defects line counts with the defects' check.
            const bool fires = c.check
                && (check.verificacao == QLatin1String(c.check)
                    || (defects && check.verificacao.startsWith(QLatin1String("DEFEITOS:"))));
            // Every line that doesn't fire must show 0 and Ok, so a check firing in the wrong case
            // fails here.
            EXPECT_EQ(check.quantidade, fires ? c.quantidade : 0) << check.verificacao.toStdString();
            EXPECT_EQ(int(check.situacao), int(fires ? c.situacao : CheckSituation::Ok))
                << check.verificacao.toStdString();
        }
        // The first twelve line names must match kChecks in order. After them comes either the
        // defects file's line or nothing.
        EXPECT_EQ(names.mid(0, kChecks.size()), kChecks);
        EXPECT_EQ(names.mid(kChecks.size()),
                  defects ? QStringList{QStringLiteral("DEFEITOS:BALANCETEVERIFICACAO.XML")} : QStringList{});
        EXPECT_FALSE(v.cancelled);
        // worst() must equal the firing case's situation, and Ok when there is no fault.
        EXPECT_EQ(int(v.worst()), int(c.check ? c.situacao : CheckSituation::Ok));
        // A verification that runs through shows the user no message.
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.value(0).text.toStdString();
    }
}

TEST(Verificacao, CrossCheckDetailShowsBothTotals)
{
    TempInstallation inst;
    balancedMonth(inst);
    // Adds 900,00 more revenue on 31 March with no posting. The module total becomes 100 + 900 =
    // 1.000,00 against 100,00 in the daily chart, written with the Brazilian separators.
    inst.insert(QStringLiteral("RECEIT"), {{"NLANC", 2}, {"FICHA", 1}, {"DTLAN", QDate(2009, 3, 31)}, {"VAREC", 900}});
    auto db = inst.database();
    RecordingMessages messages;
    const MonthVerification v = MonthVerifier(*db, messages).verify(3, QStringLiteral("00"));
    // checks[1] is CONFERENCIA_RECEITA, following the order in kChecks.
    ASSERT_GE(v.checks.size(), 2);
    EXPECT_EQ(v.checks[1].detalhe,
              QStringLiteral("Receitas orçamentárias do mês: módulo contas = 1.000,00; diário-SIGAP = 100,00"));
}

TEST(Verificacao, RefusesAMonthOrEntityItCannotUse)
{
    TempInstallation inst;
    auto db = inst.database();
    RecordingMessages messages;
    MonthVerifier verifier(*db, messages);
    // Months outside 1 to 12 are refused with VerificationError, and so is an entity code that is
    // not a plain number.
    EXPECT_THROW(verifier.verify(0, QStringLiteral("00")), VerificationError);
    EXPECT_THROW(verifier.verify(13, QStringLiteral("00")), VerificationError);
    EXPECT_THROW(verifier.verify(3, QStringLiteral("1 OR 1=1")), VerificationError);
}

// A cancel from the observer stops the checks at the next one; what ran is kept.
TEST(Verificacao, CancelStopsAtTheNextCheck)
{
    TempInstallation inst;
    balancedMonth(inst);
    auto db = inst.database();
    RecordingMessages messages;
    struct CancelAfter : VerificationObserver
    {
        MonthVerifier *verifier = nullptr;
        // The first argument counts the checks done. At 3 the cancel is requested, and the result
        // must keep those three checks and no fourth.
        void progress(int done, int, const QString &) override
        {
            if (done == 3)
                verifier->cancel();
        }
    } observer;
    MonthVerifier verifier(*db, messages, &observer);
    // The observer needs the verifier and the verifier needs the observer, so the pointer is set
    // after both exist and before verify runs.
    observer.verifier = &verifier;
    const MonthVerification v = verifier.verify(3, QStringLiteral("00"));
    EXPECT_TRUE(v.cancelled);
    EXPECT_EQ(v.checks.size(), 3);
}

// The command, run as a user would; the embedded engine opens a database for one process at
// a time, so the fixture's connection is closed first.
class VerificarCommand : public ::testing::Test
{
protected:
    CliResult cli(const QStringList &args)
    {
        // Closing first lets the child process open the database. Reopening afterwards lets the
        // test insert more rows between runs.
        inst.attachment().close();
        // The command always gets the installation's ini, so it reads this fixture's database.
        CliResult r = runCli(QStringList{QStringLiteral("verificar")} + args
                             + QStringList{QStringLiteral("--ini"), inst.iniPath()});
        inst.attachment() = fb::Attachment::open(inst.dbPath());
        return r;
    }
    TempInstallation inst;
};

TEST_F(VerificarCommand, PrintsEveryCheckAndTellsTheWorstByItsExit)
{
    balancedMonth(inst);
    storeMarchBalance(inst);
    // Exit 0 means every check came out OK.
    const CliResult ok = cli({QStringLiteral("--mes"), QStringLiteral("03")});
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    QStringList lines = ok.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The first line is the semicolon-separated header, followed by one line per check.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("VERIFICACAO;SITUACAO;QUANTIDADE;DETALHE;ONDE_CORRIGIR"));
    ASSERT_GE(lines.size(), kChecks.size());
    for (int i = 0; i < kChecks.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(kChecks[i] + QStringLiteral(";OK;0;"))) << lines[i].toStdString();

    // A posting on a title is worth a look; a payment without apportionment stops the month.
    inst.insert(QStringLiteral("CONPLA_TCE"), {{"BALCO", "111000000000000"}, {"TIPO", "S"}, {"TITCO", "DISPONIVEL"}});
    // A posting on a synthetic account makes the worst line Atencao, so the exit is 1.
    inst.insert(QStringLiteral("CONDIA_TCE"), {{"SEQUENCIA", 50}, {"UG", 1}, {"DATAE", QDate(2009, 11, 1)},
                                               {"BALCO", "111000000000000"}, {"DEBIT", 1}, {"IE", 0}});
    // The month given as "3" without a leading zero, and an explicit entity 1, are both accepted.
    const CliResult attention = cli({QStringLiteral("--mes"), QStringLiteral("3"), QStringLiteral("--entidade"),
                                     QStringLiteral("1")});
    EXPECT_EQ(attention.status, 1) << attention.err.toStdString();
    EXPECT_TRUE(attention.out.contains(QStringLiteral("\nLANCAMENTOS_EM_TITULOS;ATENCAO;1;"))) << attention.out.toStdString();

    // Adds a payment without apportionment. The synthetic posting is still there, but Impeditivo
    // outranks Atencao, so the exit is 2.
    inst.insert(QStringLiteral("ORDPAG"), {{"ORDPG", 7}, {"EMPRESA", 1}, {"DTPAG", QDate(2009, 2, 3)}, {"VALOR", 10},
                                           {"COMP", "S"}});
    const CliResult blocking = cli({QStringLiteral("--mes"), QStringLiteral("03")});
    EXPECT_EQ(blocking.status, 2) << blocking.err.toStdString();
    EXPECT_TRUE(blocking.out.contains(QStringLiteral("\nPAGAMENTOS_SEM_RATEIO;IMPEDITIVO;1;"))) << blocking.out.toStdString();

    struct Refused
    {
        QStringList args;
        int status;
        const char *message;
    };
    // No month, month 13 and a non-numeric entity exit with 2. An entity that does not exist exits
    // with 3. Each writes its reason to stderr.
    const QList<Refused> refused = {
        {{}, 2, "Informe o mês de referência"},
        {{QStringLiteral("--mes"), QStringLiteral("13")}, 2, "Mês de referência inválido"},
        {{QStringLiteral("--mes"), QStringLiteral("03"), QStringLiteral("--entidade"), QStringLiteral("x")}, 2,
         "Código de entidade inválido"},
        {{QStringLiteral("--mes"), QStringLiteral("03"), QStringLiteral("--entidade"), QStringLiteral("5")}, 3,
         "não encontrada"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.args.join(QLatin1Char(' ')).toStdString());
        const CliResult res = cli(r.args);
        EXPECT_EQ(res.status, r.status);
        EXPECT_TRUE(res.err.contains(QString::fromUtf8(r.message))) << res.err.toStdString();
        // A refused run prints nothing to stdout, not even the header.
        EXPECT_TRUE(res.out.isEmpty()) << res.out.toStdString();
    }
}

// Nothing changes: the database (every row of every table), the error log and the data folder.
TEST_F(VerificarCommand, WritesNothingButThePdf)
{
    balancedMonth(inst);
    inst.insert(QStringLiteral("ORDPAG"), {{"ORDPG", 7}, {"EMPRESA", 1}, {"DTPAG", QDate(2009, 2, 3)}, {"VALOR", 10},
                                           {"COMP", "S"}});
    // The stored trial balance is out of date, so the fresh computation the verification
    // makes would change its rows were it kept.
    storeMarchBalance(inst);
    // Posting after the balance was stored changes two accounts, 111 and 411, so the verification
    // counts 2 outdated rows.
    postInMarch(inst, 70, "111100000000000", 5, 0);
    postInMarch(inst, 71, "411100000000000", 0, 5);
    // An error log already present, whose bytes must come out unchanged.
    saveErrorLog(inst.dataDir() + QStringLiteral("ERROLOG.XML"),
                 {LogRecord{QStringLiteral("ORGAO.XML"), 1, QStringLiteral("ANTERIOR"), QStringLiteral("EM ALGUM LUGAR"),
                            QDate(2009, 1, 2), QTime(10, 0)}});
    const QByteArray log = readBytes(inst.dataDir() + QStringLiteral("ERROLOG.XML"));
    // A digest of every row of every table, compared again after the run.
    const QByteArray before = databaseDigest(inst.attachment());
    const QStringList folder = QDir(inst.dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("verificacao.pdf"));
    // --pdf writes the report to a folder outside the data folder.
    const CliResult r = cli({QStringLiteral("--mes"), QStringLiteral("03"), QStringLiteral("--pdf"), pdf});
    // The exit is 2 because of the unapportioned payment, which is the worst line.
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nBALANCETE_DESATUALIZADO;ATENCAO;2;"))) << r.out.toStdString();
    EXPECT_EQ(databaseDigest(inst.attachment()), before);
    EXPECT_EQ(readBytes(inst.dataDir() + QStringLiteral("ERROLOG.XML")), log);
    EXPECT_EQ(QDir(inst.dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), folder);
    // The output folder must hold only the PDF, with no leftover file beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("verificacao.pdf")});

    QProcess text;
    // Needs pdftotext on the PATH. With "-" as the target, the text goes to stdout.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 60 seconds for the conversion.
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString got = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(got.contains(QStringLiteral("VERIFICAÇÃO DO MÊS ANTES DO ENVIO"))) << got.toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("PAGAMENTOS_SEM_RATEIO"))) << got.toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("IMPEDITIVO"))) << got.toStdString();
}

} // namespace
} // namespace sigap::test

namespace sigap::test {
namespace {

// The dry generation logs what a real generation of every group logs, file by file, and
// leaves the error log and the output folders alone.
TEST(DryGeneration, LogsWhatARealGenerationLogs)
{
    TempInstallation inst;
    seedMunicipio(inst);
    auto db = inst.database();
    RecordingMessages messages;
    // A flag that is never set, so the dry generation runs to its end.
    const std::atomic<bool> never{false};
    // Given an empty progress callback, so the dry run has nothing to report to.
    const DryGeneration dry = dryGeneration(*db, messages, 1, QStringLiteral("00"), {}, never);
    EXPECT_FALSE(dry.cancelled);
    // A dry generation writes no error log.
    EXPECT_FALSE(QFileInfo::exists(inst.dataDir() + QStringLiteral("ERROLOG.XML")));
    // logArquivos gives, record by record, the file each log record belongs to.
    ASSERT_EQ(dry.logArquivos.size(), dry.log.size());

    QTemporaryDir out;
    RecordingObserver observer;
    // A real run of month "01" into a temporary folder. Its error log is the reference for the dry
    // one.
    GenerationRun run(*db, messages, observer);
    RunOptions options;
    options.mes = QStringLiteral("01");
    options.pastaDestino = out.path();
    ASSERT_EQ(int(run.execute(options)), int(RunOutcome::Completed)) << messages.shown.value(0).text.toStdString();
    const QList<LogRecord> real = loadErrorLog(inst.dataDir() + QStringLiteral("ERROLOG.XML"));
    ASSERT_FALSE(real.isEmpty()); // the fixture has defects: a unit without court code, ...
    // Records are compared on file, line, description and where to fix. The date and time of a log
    // record are not compared.
    ASSERT_EQ(dry.log.size(), real.size());
    for (int i = 0; i < real.size(); ++i) {
        EXPECT_EQ(dry.log[i].ARQUIVO, real[i].ARQUIVO);
        EXPECT_EQ(dry.log[i].LINHA, real[i].LINHA);
        EXPECT_EQ(dry.log[i].DESCRICAO, real[i].DESCRICAO);
        EXPECT_EQ(dry.log[i].RESOLVER, real[i].RESOLVER);
    }
    // Each defect belongs to the file that was in progress, named as the file list names it.
    const QStringList listed = [&] {
        QStringList names;
        for (const FileRow &f : run.files())
            names << f.name;
        return names;
    }();
    // Each file name in the dry log must be one that the run listed.
    for (const QString &arquivo : dry.logArquivos)
        EXPECT_TRUE(listed.contains(arquivo)) << arquivo.toStdString();
}

TEST(DryGeneration, StopsWhenCancelled)
{
    TempInstallation inst;
    seedMunicipio(inst);
    auto db = inst.database();
    RecordingMessages messages;
    std::atomic<bool> cancelled{false};
    int calls = 0;
    // The callback sets the shared flag on its third call, and the dry generation must report
    // itself cancelled.
    const DryGeneration dry = dryGeneration(*db, messages, 1, QStringLiteral("00"), [&] {
        if (++calls == 3)
            cancelled.store(true);
    }, cancelled);
    EXPECT_TRUE(dry.cancelled);
}

} // namespace
} // namespace sigap::test

namespace sigap::test {
namespace {

TEST(VerificacaoBalancete, CountsFindingsByTheirHeadingAndTheTotalChecks)
{
    const QString dashes = QStringLiteral("--------------------------");
    // A report excerpt: two total checks before any heading, then headed findings and a 47.4.1
    // block listing one account. The blank lines and star or dash rules add nothing to the counts.
    const QStringList lines = {
        QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS DEVEM SER ZERO O VALOR ATUAL É:7,00"),
        QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DEVEM SER IGUAIS VALOR ATUAL É: C->1,00 D->2,00"),
        dashes + QStringLiteral("VALIDAÇÃO 9.5.5 (IMPEDITIVO)------------------------------------------------"),
        QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DO SISTEMA \"COMPENSADO\" DEVEM SER IGUAIS! O VALOR ATUAL É: C->1,00 D->2,00"),
        dashes + QStringLiteral("VALIDAÇÃO 9.5.9 (INDICATIVO)------------------------------------------------"),
        QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS NO SISTEMA \"ORÇAMENTÁRIO\" DEVEM SER ZERO O VALOR ATUAL É:3,00"),
        dashes + QStringLiteral("VALIDAÇÃO 9.5.14 (IMPEDITIVO)------------------------------------------------"),
        QStringLiteral("A CONTA 521110000000000 DEVE INICIAR O EXERCÍCIO COM ZERO! SALDO INICIAL->3,00"),
        dashes + QStringLiteral("VALIDAÇÃO 9.5.14 (IMPEDITIVO)------------------------------------------------"),
        QStringLiteral("A CONTA 521120000000000 DEVE INICIAR O EXERCÍCIO COM ZERO! SALDO INICIAL->1,00"),
        QString(),
        QString(),
        QStringLiteral("************ VALIDAÇÃO: 47.4.1 (INDICATIVO) ****************************"),
        QStringLiteral("->AS CONTAS LISTADAS A SEGUIR POSSUEM SALDOS FINAIS INVERTIDOS EM RELAÇÃO A SUA NATUREZA! "),
        QString(72, QLatin1Char('*')),
        QStringLiteral("->CONTA \"211100000000000-FORNECEDORES\" NATUREZA ->C SALDO FINAL:10,00"),
        QString(74, QLatin1Char('-')),
    };
    const InconsistencyCount n = countInconsistencies(lines);
    // The two untitled totals count as impeditive, plus 1 under 9.5.5 and 1 under each of the two
    // 9.5.14 headings. The indicative 2 come from 9.5.9 and from the 47.4.1 block.
    EXPECT_EQ(n.impeditivas, 2 + 1 + 2);
    EXPECT_EQ(n.indicativas, 2);
    // An empty report counts nothing.
    EXPECT_EQ(countInconsistencies({}).impeditivas, 0);
}

TEST(VerificacaoBalancete, StoredRowsThatDifferFromAFreshComputation)
{
    // Amounts are in raw Money units, and the final balance is initial + debit - credit, so (100,
    // 50, 0) ends at 150.
    auto row = [](int ug, const char *balco, qint64 si, qint64 d, qint64 c) {
        BalanceRow r;
        r.UG = ug;
        r.BALCO = QLatin1String(balco);
        r.SALDO_INICIAL = Money::fromRaw(si);
        r.DEBIT = Money::fromRaw(d);
        r.CREDI = Money::fromRaw(c);
        r.SALDO_FINAL = Money::fromRaw(si + d - c);
        return r;
    };
    // Three fresh rows: accounts 111 and 211 of entity 1, and account 111 of entity 2.
    const QList<BalanceRow> fresh = {row(1, "111", 100, 50, 0), row(1, "211", -100, 0, 50), row(2, "111", 0, 1, 0)};
    struct Case
    {
        const char *name;
        QList<BalanceRow> stored;
        qint64 outdated;
    };
    // A credit of 51 instead of 50 raw units makes one row differ. Replacing entity 2's row with
    // entity 3's gives 2, one missing and one extra, because rows are matched by entity and
    // account. Storing nothing leaves all 3 fresh rows missing.
    const QList<Case> cases = {
        {"the same rows", fresh, 0},
        {"a row missing", {fresh[0], fresh[1]}, 1},
        {"an extra row", QList<BalanceRow>(fresh) << row(3, "111", 0, 0, 0), 1},
        {"a movement off by a ten-thousandth", {fresh[0], row(1, "211", -100, 0, 51), fresh[2]}, 1},
        {"the same account of another entity", {fresh[0], fresh[1], row(3, "111", 0, 1, 0)}, 2},
        {"nothing stored", {}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outdatedRows(c.stored, fresh), c.outdated);
    }
}

} // namespace
} // namespace sigap::test
