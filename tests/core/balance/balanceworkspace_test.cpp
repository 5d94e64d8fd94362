/*
 * Checks BalanceWorkspace and its helper functions against a small fixture chart with four
 * registered entities. Each test stores balance rows or postings through fixture helpers, builds a
 * BalanceWorkspace over the database, and compares what it returns: display rows and totals per
 * balance kind, the period to display, lines for accounts missing from the chart, the same-code
 * question and the entity check. Cases that depend on the client's state and balance type set them
 * with cliente before building a new workspace. The last tests cover postings on title accounts
 * and the account mask.
 */
#include "balance/balanceworkspace.h"

#include "balance/titlepostings.h"
#include "balance/trialbalance.h"
#include "balancefixture.h"

namespace sigap {
namespace {

class BalanceWorkspaceTest : public test::SmallChartFixture
{
protected:
    void SetUp() override
    {
        // Entities 1 and 2 share code 100, while 3 and 4 have codes of their own. The same-code
        // tests below rely on this pairing.
        entity(1, 100);
        entity(2, 100);
        entity(3, 200, "N");
        entity(4, 300, "S");
        smallChart(QStringLiteral("1.2"));
    }

    // Builds a selection of month and balance kind. The entity is left empty for the joint and
    // consolidated kinds and given for the isolated one.
    static BalanceSelection sel(int mes, int tipo, const QString &entidade = QString())
    {
        BalanceSelection s;
        s.mes = mes;
        s.tipo = tipo;
        s.entidade = entidade;
        return s;
    }
};

QString describe(const DisplayRow &r)
{
    // One line per row as "BALCO/UG opening debit credit closing TIPO", so a whole result can be
    // compared as a string list.
    return QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
        .arg(r.BALCO)
        .arg(r.UG)
        .arg(r.SALDO_INICIAL.toString(), r.DEBIT.toString(), r.CREDI.toString(), r.SALDO_FINAL.toString(), r.TIPO);
}

// The joint and the consolidated kinds show each entity's rows and, per account, a UG 0 row
// summing them; stored consolidated rows are not shown.
TEST_F(BalanceWorkspaceTest, JointAndConsolidatedShowEntityRowsWithAUgZeroSum)
{
    // The arguments after the account are opening, debit, credit and closing. CAIXA's UG 0 line in
    // `expected` sums UG 1 and 2: opening 0.1+0.2=0.3, debit 1+2=3, credit 0+0.5=0.5 and closing
    // 1.1+1.7=2.8. The stored UG 0 row of 999 and the month 4 row stay out of it.
    row(3, 1, CAIXA, 0.1, 1, 0, 1.1);
    row(3, 2, CAIXA, 0.2, 2, 0.5, 1.7);
    row(3, 2, FORN, -0.3, 0, 3, -3.3);
    row(3, 1, TITULO, 0.1, 1, 0, 1.1);
    row(3, 0, CAIXA, 999, 999, 999, 999); // a stored consolidated row
    row(4, 1, CAIXA, 5, 5, 5, 5);         // another month
    const QStringList expected = {
        QStringLiteral("111110100000000/0 0.3000 3.0000 0.5000 2.8000 A"),
        QStringLiteral("111110100000000/1 0.1000 1.0000 0.0000 1.1000 A"),
        QStringLiteral("111110100000000/2 0.2000 2.0000 0.5000 1.7000 A"),
        QStringLiteral("211100000000000/0 -0.3000 0.0000 3.0000 -3.3000 A"),
        QStringLiteral("211100000000000/2 -0.3000 0.0000 3.0000 -3.3000 A"),
    };
    BalanceWorkspace ws(db());
    // Both kinds must give the same lines. TITULO rows are left out of the comparison here.
    for (int tipo : {TrialBalance::Conjunto, TrialBalance::Consolidado}) {
        QStringList got;
        const QList<DisplayRow> rows = ws.rows(sel(3, tipo), 3);
        for (const DisplayRow &r : rows)
            if (r.BALCO != TITULO)
                got << describe(r);
        EXPECT_EQ(got, expected) << tipo;
        const BalanceTotals t = ws.totals(sel(3, tipo), 3);
        // Analytic accounts only, entity rows only: exactly zero opening despite the doubles.
        EXPECT_TRUE(t.SALDO_INICIAL.isZero()) << t.SALDO_INICIAL.toString().toStdString();
        // The sums cover CAIXA and FORN only, without TITULO's debit of 1: debit 1+2+0=3, credit
        // 0+0.5+3=3.5, closing 1.1+1.7-3.3=-0.5.
        EXPECT_EQ(t.DEBIT, Money::fromText(QStringLiteral("3")));
        EXPECT_EQ(t.CREDI, Money::fromText(QStringLiteral("3.5")));
        EXPECT_EQ(t.SALDO_FINAL, Money::fromText(QStringLiteral("-0.5")));
    }
    // The isolated kind for entity 2 shows only UG 2's rows. TITULO has none there, which leaves
    // CAIXA and FORN.
    const QList<DisplayRow> isolated = ws.rows(sel(3, TrialBalance::Isolado, QStringLiteral("2")), 3);
    ASSERT_EQ(isolated.size(), 2);
    EXPECT_EQ(isolated[0].CC(), QStringLiteral("(12)"));
    EXPECT_TRUE(isolated[1].CC().isEmpty());
}

TEST_F(BalanceWorkspaceTest, RowsKnowTheirNatureAndInversion)
{
    // With the chart prefixes, 100 (TITULO) is synthetic, 111 is CAIXA and 211 is FORN. A 111 row
    // is flagged when its closing is negative (-0.01), and a 211 row when it is positive (0.01).
    // Zero is never flagged, so CAIXA's UG 0 sum of -0.01+0.01=0 is not, while FORN's UG 0 sum of
    // 0.01 is. The synthetic TITULO at -5 is not flagged.
    row(5, 1, TITULO, 0, 0, 0, -5);
    row(5, 1, CAIXA, 0, 0, 0, -0.01);
    row(5, 1, FORN, 0, 0, 0, 0.01);
    row(5, 2, CAIXA, 0, 0, 0, 0.01);
    row(5, 2, FORN, 0, 0, 0, 0);
    BalanceWorkspace ws(db());
    QStringList flags;
    for (const DisplayRow &r : ws.rows(sel(5, TrialBalance::Conjunto), 5))
        flags << QStringLiteral("%1/%2:%3%4").arg(r.BALCO.left(3)).arg(r.UG).arg(r.sintetica() ? "S" : "A").arg(r.invertido() ? "!" : "");
    EXPECT_EQ(flags, (QStringList{QStringLiteral("100/0:S"), QStringLiteral("100/1:S"), QStringLiteral("111/0:A"),
                                  QStringLiteral("111/1:A!"), QStringLiteral("111/2:A"), QStringLiteral("211/0:A!"),
                                  QStringLiteral("211/1:A!"), QStringLiteral("211/2:A")}));
}

TEST_F(BalanceWorkspaceTest, OpeningShowsTheLoadedClosingWhenNoOpeningWasComputed)
{
    struct Case
    {
        const char *ano;
        bool closing, opening;
        int mes;
        bool ask;
    };
    // Each case gives the year, whether entity 1 has a closing row (MES -1) and an opening row
    // (MES 0), and the month and ask flag expected when month 0 is asked for. With only a closing
    // row, month -1 is shown without asking. In 2009 with both rows, month 0 is shown and the
    // question is asked. In 2010 with both, or with only an opening row, month 0 is shown without
    // asking.
    const QList<Case> cases = {
        {"2009", true, false, -1, false},
        {"2009", true, true, 0, true},
        {"2010", true, true, 0, false},
        {"2009", false, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ano) + (c.closing ? " -1" : "") + (c.opening ? " 0" : ""));
        // Each case gets its own installation and database, apart from the fixture's.
        test::TempInstallation other(QString::fromLatin1(c.ano));
        auto put = [&](int mes, int ug) {
            other.insert(QStringLiteral("CONPLA_TCE_MES"), {{QStringLiteral("MES"), mes},
                                                            {QStringLiteral("UG"), ug},
                                                            {QStringLiteral("BALCO"), CAIXA},
                                                            {QStringLiteral("SALDO_INICIAL"), 1.0}});
        };
        if (c.closing)
            put(-1, 1);
        if (c.opening)
            put(0, 1);
        put(-1, 2); // another entity's closing never counts
        auto database = other.database();
        BalanceWorkspace ws(*database);
        const auto p = ws.displayPeriod(sel(0, TrialBalance::Isolado, QStringLiteral("1")));
        EXPECT_EQ(p.mes, c.mes);
        EXPECT_EQ(p.ask, c.ask);
        // Any month other than 0 is shown as asked.
        EXPECT_EQ(ws.displayPeriod(sel(1, TrialBalance::Isolado, QStringLiteral("1"))).mes, 1);
    }
}

TEST_F(BalanceWorkspaceTest, PostingsInAccountsMissingFromTheChartAreListedPerScope)
{
    // The arguments are UG, date, account, debit and credit. The control number in each expected
    // line is the posting's SEQUENCIA: 1 to 3 for the first three posts, 6 for the empty account,
    // and 100 for the row inserted with a NULL account.
    post(1, QDate(2009, 3, 1), QStringLiteral("999999999999999"), "1", "0");
    post(2, QDate(2009, 3, 1), QStringLiteral("888888888888888"), "1", "0");
    post(3, QDate(2009, 3, 1), QStringLiteral("777777777777777"), "1", "0");
    post(1, QDate(2009, 3, 1), CAIXA, "1", "0");
    // Trailing blanks do not make another account; an empty or absent account is missing.
    post(1, QDate(2009, 3, 1), CAIXA + QStringLiteral("  "), "1", "0");
    post(1, QDate(2009, 3, 1), QStringLiteral(""), "1", "0");
    inst.exec(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE) "
                             "VALUES (100, 1, '2009-03-01', NULL, 1, 0, 0)"));
    const QString l1 = QStringLiteral("CONTA N.º 999999999999999 NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º 1 - UG 1)");
    const QString l2 = QStringLiteral("CONTA N.º 888888888888888 NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º 2 - UG 2)");
    const QString l3 = QStringLiteral("CONTA N.º 777777777777777 NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º 3 - UG 3)");
    const QString vazia = QStringLiteral("CONTA N.º  NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º 6 - UG 1)");
    const QString nula = QStringLiteral("CONTA N.º  NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º 100 - UG 1)");
    BalanceWorkspace ws(db());
    // The isolated kind lists entity 1's lines only. The joint kind adds entities 2 and 3 after
    // them.
    EXPECT_EQ(ws.missingAccountLines(sel(3, TrialBalance::Isolado, QStringLiteral("1"))), (QStringList{l1, vazia, nula}));
    EXPECT_EQ(ws.missingAccountLines(sel(3, TrialBalance::Conjunto)), (QStringList{l1, vazia, nula, l2, l3}));
    BalanceSelection same = sel(3, TrialBalance::Isolado, QStringLiteral("1"));
    same.todasMesmoCod = true;
    same.codAudesp = 100;
    // With todasMesmoCod and code 100, entities 1 and 2 are covered but not 3, which has code 200.
    EXPECT_EQ(ws.missingAccountLines(same), (QStringList{l1, vazia, nula, l2}));
    // An entity text that is not a plain code is refused with BalanceError.
    EXPECT_THROW(ws.missingAccountLines(sel(3, TrialBalance::Isolado, QStringLiteral("1 OR 1=1"))), BalanceError);
}

TEST_F(BalanceWorkspaceTest, SameCodeQuestionOnlyInSaoPauloForSharedCodes)
{
    struct Case
    {
        const char *est, *tipoBalanc;
        int tipo;
        const char *entidade;
        bool ask;
    };
    // Only a SP client with tipoBalanc G, kind 0 and an entity whose code another entity shares
    // asks the question. It then offers code 100.
    const QList<Case> cases = {
        {"RO", "G", 0, "1", false},
        {"SP", "I", 0, "1", false},
        {"SP", "G", 1, "1", false},
        {"SP", "G", 0, "1", true},  // the main entity, another entity has its code
        {"SP", "G", 0, "2", true},  // shares the main entity's code
        {"SP", "G", 0, "3", false}, // a code of its own
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.est) + c.tipoBalanc + " " + std::to_string(c.tipo) + " " + c.entidade);
        cliente(c.est, c.tipoBalanc, 1);
        BalanceWorkspace ws(db());
        const auto q = ws.sameCodeQuestion(c.tipo, QString::fromLatin1(c.entidade));
        EXPECT_EQ(q.ask, c.ask);
        if (c.ask) {
            EXPECT_EQ(q.codAudesp, 100);
        }
    }
}

TEST_F(BalanceWorkspaceTest, EntityCheckNamesTheEntityAndDecidesRecalculationInSaoPaulo)
{
    struct Case
    {
        const char *est, *tipoBalanc;
        const char *entidade;
        bool found, setsRecalc, recalcEnabled;
    };
    const QList<Case> cases = {
        {"RO", "G", "3", true, false, true},
        {"RO", "G", "9", false, false, true},
        {"RO", "G", "x1", false, false, true},
        {"SP", "G", "1", true, true, true},  // the main entity
        {"SP", "I", "4", true, true, true},  // generates its own AUDESP files
        {"SP", "I", "2", true, true, false}, // imported individually
        {"SP", "G", "2", true, true, true},  // same code as the main entity
        {"SP", "G", "3", true, true, false}, // another code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.est) + c.tipoBalanc + " " + c.entidade);
        cliente(c.est, c.tipoBalanc, 1);
        BalanceWorkspace ws(db());
        const auto e = ws.checkEntity(QString::fromLatin1(c.entidade));
        EXPECT_EQ(e.found, c.found);
        if (c.found) {
            EXPECT_EQ(e.nome, QStringLiteral("ENTIDADE ") + QString::fromLatin1(c.entidade));
        }
        EXPECT_EQ(e.setsRecalc, c.setsRecalc);
        if (c.setsRecalc) {
            EXPECT_EQ(e.recalcEnabled, c.recalcEnabled);
        }
    }
}

TEST_F(BalanceWorkspaceTest, PostingsOnSyntheticAccountsOfEveryEntityAndMonth)
{
    // An empty database gives no postings.
    EXPECT_TRUE(lancamentosEmTitulos(db()).isEmpty());
    post(2, QDate(2009, 11, 3), TITULO, "0", "12.34", QStringLiteral("LANCTO NO TITULO"));
    post(1, QDate(2009, 1, 2), CAIXA, "5", "0");
    post(1, QDate(2009, 2, 9), TITULO, "7", "0");
    // Only the two TITULO postings are listed, across entities and months. UG 1's comes first even
    // though UG 2's was posted earlier, and its SEQUENCIA 3 is the third post.
    const QList<TituloPosting> p = lancamentosEmTitulos(db());
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].UG, 1);
    EXPECT_EQ(p[0].SEQUENCIA, 3);
    EXPECT_EQ(p[0].DEBIT, Money::fromText(QStringLiteral("7")));
    EXPECT_EQ(p[1].UG, 2);
    EXPECT_EQ(p[1].DATAE, QDate(2009, 11, 3));
    EXPECT_EQ(p[1].CREDI, Money::fromText(QStringLiteral("12.34")));
    EXPECT_EQ(p[1].DISCRI, QStringLiteral("LANCTO NO TITULO"));
}

TEST(FormatarContaTest, InsertsTheMaskDots)
{
    // The mask groups the 15 digits as 1,1,1,1,1,2,2,2,2,2. A four-digit account fills only the
    // first four groups.
    EXPECT_EQ(formatarConta(QStringLiteral("111110100000000")), QStringLiteral("1.1.1.1.1.01.00.00.00.00"));
    EXPECT_EQ(formatarConta(QStringLiteral("2111")), QStringLiteral("2.1.1.1"));
}

} // namespace
} // namespace sigap
