/*
 * Tests that InconsistencyChecks::INCONSISTENCIAS returns the expected Portuguese finding lines,
 * and sets found only when it returns some. The fixture registers entities with their AUDESP codes
 * and a small chart, then stores monthly trial-balance rows. check() turns the stored rows into
 * workspace totals before each call. The tests cover movement and balance sums per system, opening
 * balances in January, inverted final balances, entity scope and argument validation.
 */
#include "balance/inconsistencychecks.h"

#include "balance/trialbalance.h"
#include "balancefixture.h"

namespace sigap {
namespace {

// Each code is registered in SetUp; their kind, system and nature come from the account() calls
// there, not from the digits.
const QString CAIXA = QStringLiteral("111110100000000");  // analytic, debit nature
const QString FORN = QStringLiteral("211100000000000");   // analytic, credit nature
const QString COMPD = QStringLiteral("711000000000000");  // compensated system
const QString COMPC = QStringLiteral("811000000000000");
const QString ORCD = QStringLiteral("511000000000000");   // budget system
const QString ORCC = QStringLiteral("621100000000000");
const QString TITULO = QStringLiteral("500000000000000"); // synthetic, budget system

// Builds the dashed separator expected before each finding of a numbered validation; only the
// label inside changes.
QString heading(const char *validacao)
{
    return QStringLiteral("--------------------------VALIDAÇÃO ") + QString::fromUtf8(validacao)
        + QStringLiteral("------------------------------------------------");
}

class InconsistenciasTest : public test::BalanceFixture
{
protected:
    void SetUp() override
    {
        // Entities 1 and 2 share AUDESP code 100 and entity 3 has 200; the scope test relies on
        // this split.
        entity(1, 100);
        entity(2, 100);
        entity(3, 200);
        account(CAIXA, "A", "F", "D");
        account(FORN, "A", "P", "C");
        account(COMPD, "A", "C", "D");
        account(COMPC, "A", "C", "C");
        account(ORCD, "A", "O", "D");
        account(ORCC, "A", "O", "C");
        // Synthetic accounts have an empty nature; their rows are stored to show they are left out
        // of every sum.
        account(TITULO, "S", "O", "");
        account(QStringLiteral("100000000000000"), "S", "F", "");
    }

    // A balanced month for one entity; synthetic rows carry amounts that must never count.
    void balancedMonth(int mes, int ug)
    {
        // Analytic rows balance on their own. Openings give 100-100+10-10+0+0 = 0, and finals give
        // 130-130+15-15+30-30 = 0. Debits are 50+20+5+0+30+0 = 105, and credits are 105 too. The
        // compensated pair moves 5/5 and the budget pair 30/30; these are the figures the expected
        // lines show.
        row(mes, ug, CAIXA, 100, 50, 20, 130);
        row(mes, ug, FORN, -100, 20, 50, -130);
        row(mes, ug, COMPD, 10, 5, 0, 15);
        row(mes, ug, COMPC, -10, 0, 5, -15);
        row(mes, ug, ORCD, 0, 30, 0, 30);
        row(mes, ug, ORCC, 0, 0, 30, -30);
        // If this row or TITULO were counted, debits would be 105+50+1 = 156 and the month would
        // no longer balance.
        row(mes, ug, QStringLiteral("100000000000000"), 100, 50, 20, 130);
        row(mes, ug, TITULO, 999, 1, 0, 1000);
    }

    // A new workspace is built on each call so the totals reflect the rows stored at that moment.
    // The selection takes the same month, kind and entity as the call.
    InconsistencyChecks::Result check(int mes, int tipo, const QString &entidade = QString())
    {
        BalanceWorkspace ws(db());
        BalanceSelection sel;
        sel.mes = mes;
        sel.tipo = tipo;
        sel.entidade = entidade;
        InconsistencyChecks checks(db());
        return checks.INCONSISTENCIAS(mes, tipo, entidade, ws.totals(sel, mes));
    }
};

TEST_F(InconsistenciasTest, BalancedTrialBalanceWritesNothing)
{
    balancedMonth(2, 1);
    balancedMonth(2, 2);
    // Kind 0 is run with entity "1" because it needs a numeric entity. Kind 1 covers both entities
    // with an empty entity.
    for (int tipo : {0, 1}) {
        const auto r = check(2, tipo, tipo == 0 ? QStringLiteral("1") : QString());
        EXPECT_FALSE(r.found) << tipo;
        EXPECT_TRUE(r.lines.isEmpty()) << r.lines.join(QLatin1Char('\n')).toStdString();
    }
}

// Each case adds rows to a balanced month (joint kind) and expects exactly these lines.
TEST_F(InconsistenciasTest, SumsAreComparedAtTheCentForMovementsAndExactlyForBalances)
{
    struct Extra
    {
        QString balco;
        double si, debit, credi, sf;
    };
    struct Case
    {
        const char *name;
        QList<Extra> extra;
        QStringList lines;
    };
    // The system names appear inside double quotes in the expected lines.
    const QString compensado = QStringLiteral("\"COMPENSADO\"");
    const QString orcamentario = QStringLiteral("\"ORÇAMENTÁRIO\"");
    // Movements are compared after rounding to the cent: 0.004 and 0.0049 make no line, while 0.01
    // does. Opening and final sums must be exactly zero, so 0.001 is reported even though it
    // prints as "0,00". Only the systems that are off get their headed line.
    const QList<Case> cases = {
        {"one cent more credit in the compensated system",
         {{COMPC, 0, 0, 0.01, 0}},
         {QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DEVEM SER IGUAIS VALOR ATUAL É: C->105,01 D->105,00"),
          heading("9.5.5 (IMPEDITIVO)"),
          QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DO SISTEMA ") + compensado
              + QStringLiteral(" DEVEM SER IGUAIS! O VALOR ATUAL É: C->5,01 D->5,00")}},
        {"one cent more debit in the budget system",
         {{ORCD, 0, 0.01, 0, 0}},
         {QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DEVEM SER IGUAIS VALOR ATUAL É: C->105,00 D->105,01"),
          heading("9.5.11 (INDICATIVO)"),
          QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DO SISTEMA ") + orcamentario
              + QStringLiteral(" DEVEM SER IGUAIS! O VALOR ATUAL É: C->30,00 D->30,01")}},
        {"movements differing beyond the second decimal",
         {{COMPC, 0, 0, 0.004, 0}, {ORCD, 0, 0.0049, 0, 0}},
         {}},
        {"opening and final sums a thousandth off zero",
         {{COMPD, 0.001, 0, 0, 0}, {ORCC, 0, 0, 0, -0.001}},
         {QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS DEVEM SER ZERO O VALOR ATUAL É:0,00"),
          QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO O VALOR ATUAL É:0,00"),
          heading("9.5.6 (INDICATIVO)"),
          QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS NO SISTEMA ") + compensado
              + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:0,00"),
          heading("9.5.10 (INDICATIVO)"),
          QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DO SISTEMA ") + orcamentario
              + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:0,00")}},
        {"budget balances off by a real amount",
         {{ORCD, 12.5, 0, 0, 1234.56}},
         {QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS DEVEM SER ZERO O VALOR ATUAL É:12,50"),
          QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO O VALOR ATUAL É:1.234,56"),
          heading("9.5.9 (INDICATIVO)"),
          QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS NO SISTEMA ") + orcamentario
              + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:12,50"),
          heading("9.5.10 (INDICATIVO)"),
          QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DO SISTEMA ") + orcamentario
              + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:1.234,56")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears all rows so each case starts from one balanced month. The extras go to entity 2
        // so they add to entity 1's rows instead of replacing them.
        inst.exec(QStringLiteral("DELETE FROM CONPLA_TCE_MES"));
        balancedMonth(3, 1);
        for (const Extra &e : c.extra)
            row(3, 2, e.balco, e.si, e.debit, e.credi, e.sf);
        const auto r = check(3, TrialBalance::Conjunto);
        EXPECT_EQ(r.lines, c.lines) << r.lines.join(QLatin1Char('\n')).toStdString();
        // found must agree with whether any line was produced, including the case with no lines.
        EXPECT_EQ(r.found, !c.lines.isEmpty());
    }
}

// Doubles such as 0.1 + 0.2 - 0.3 leave a residue when summed as doubles; a balanced trial
// balance must not be reported for it.
TEST_F(InconsistenciasTest, FloatingResidueOfTheStoredDoublesIsNotAFinding)
{
    // Openings 0.1+0.2-0.3 and finals 0.2+0.4-0.6 leave a residue when summed as doubles. Debits
    // 0.3 against credits 0.3 keep the movements balanced.
    row(4, 1, ORCD, 0.1, 0.1, 0, 0.2);
    row(4, 2, ORCD, 0.2, 0.2, 0, 0.4);
    row(4, 3, ORCC, -0.3, 0, 0.3, -0.6);
    const auto plain = db().rows(QStringLiteral("SELECT SUM(SALDO_INICIAL) S, SUM(SALDO_FINAL) F FROM CONPLA_TCE_MES"));
    // Guards the premise: if the database summed these exactly, the test would prove nothing.
    ASSERT_NE(plain.first().value(QStringLiteral("S")).toDouble(), 0.0) << "the fixture must leave a residue";
    ASSERT_NE(plain.first().value(QStringLiteral("F")).toDouble(), 0.0) << "the fixture must leave a residue";

    const auto r = check(4, TrialBalance::Conjunto);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.lines.isEmpty()) << r.lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InconsistenciasTest, OpeningAtZeroIsCheckedInJanuaryOnly)
{
    // Adds accounts whose month-0 openings decide what January reports. Per the comment below, the
    // 5223301 and 6223302 patterns are excluded, and FORN and the synthetic 300 account are not
    // among the reported ones.
    account(QStringLiteral("311100000000000"), "A", "P", "D");
    account(QStringLiteral("296000000000000"), "A", "P", "C");
    account(QStringLiteral("522330100000000"), "A", "O", "D");
    account(QStringLiteral("622330200000000"), "A", "O", "C");
    account(QStringLiteral("300000000000000"), "S", "P", "");
    for (int mes : {1, 2}) {
        row(mes, 1, ORCD, 50, 0, 0, 50);
        row(mes, 1, ORCC, -50, 0, 0, -50);
        // The synthetic TITULO row carries a non-zero opening but must not be listed.
        row(mes, 1, TITULO, 999, 0, 0, 999);
    }
    // Opening rows: patterns reported, excluded patterns and other accounts not.
    row(0, 1, QStringLiteral("311100000000000"), 5, 0, 0, 5);
    row(0, 1, QStringLiteral("296000000000000"), -5, 0, 0, -5);
    row(0, 1, QStringLiteral("522330100000000"), 7, 0, 0, 7);
    row(0, 1, QStringLiteral("622330200000000"), -7, 0, 0, -7);
    row(0, 1, FORN, -3, 0, 0, -3);
    row(0, 1, QStringLiteral("300000000000000"), 9, 0, 0, 9);
    // This entity-2 row must stay out of an isolated check of entity 1.
    row(0, 2, QStringLiteral("311100000000000"), 8, 0, 0, 8); // another entity

    const auto line = [](const char *balco, const char *saldo) {
        return QStringLiteral("A CONTA ") + QString::fromLatin1(balco)
            + QStringLiteral(" DEVE INICIAR O EXERCÍCIO COM ZERO! SALDO INICIAL->") + QString::fromLatin1(saldo);
    };
    // Expected order: the January openings of ORCD (50) and ORCC (-50), then the month-0 rows 296
    // (-5) and 311 (5). Each is preceded by its own heading.
    const auto january = check(1, TrialBalance::Isolado, QStringLiteral("1"));
    EXPECT_EQ(january.lines,
              (QStringList{heading("9.5.14 (IMPEDITIVO)"), line("511000000000000", "50,00"),
                           heading("9.5.14 (IMPEDITIVO)"), line("621100000000000", "-50,00"),
                           heading("9.5.14 (IMPEDITIVO)"), line("296000000000000", "-5,00"),
                           heading("9.5.14 (IMPEDITIVO)"), line("311100000000000", "5,00")}))
        << january.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(january.found);

    // February is not checked for a zero opening, and its ±50 budget openings sum to zero, so
    // nothing is reported.
    const auto february = check(2, TrialBalance::Isolado, QStringLiteral("1"));
    EXPECT_TRUE(february.lines.isEmpty()) << february.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(february.found);
}

TEST_F(InconsistenciasTest, InvertedBalancesAreListedInAccountOrder)
{
    balancedMonth(5, 1);
    // FORN has credit nature, so a positive final is inverted. CAIXA has debit nature, so a
    // negative final is inverted. TITULO is synthetic, so its -5 is ignored.
    inst.exec(QStringLiteral("UPDATE CONPLA_TCE_MES SET SALDO_FINAL=5 WHERE BALCO=:B"), {{QStringLiteral("B"), FORN}});
    inst.exec(QStringLiteral("UPDATE CONPLA_TCE_MES SET SALDO_FINAL=-1234.5 WHERE BALCO=:B"), {{QStringLiteral("B"), CAIXA}});
    inst.exec(QStringLiteral("UPDATE CONPLA_TCE_MES SET SALDO_FINAL=-5 WHERE BALCO=:B"), {{QStringLiteral("B"), TITULO}});
    const auto r = check(5, TrialBalance::Isolado, QStringLiteral("1"));
    ASSERT_TRUE(r.found);
    const QStringList expected = {
        QString(), QString(),
        QStringLiteral("************ VALIDAÇÃO: 47.4.1 (INDICATIVO) ****************************"),
        QStringLiteral("->AS CONTAS LISTADAS A SEGUIR POSSUEM SALDOS FINAIS INVERTIDOS EM RELAÇÃO A SUA NATUREZA! "),
        QString(72, QLatin1Char('*')),
        QStringLiteral("->CONTA \"111110100000000-TITULO 111110100000000\" NATUREZA ->D SALDO FINAL:-1.234,50"),
        QString(74, QLatin1Char('-')),
        QStringLiteral("->CONTA \"211100000000000-TITULO 211100000000000\" NATUREZA ->C SALDO FINAL:5,00"),
        QString(74, QLatin1Char('-')),
        QStringLiteral("SOLUÇÃO: IMPRIMA O RAZÃO DE CADA UMA DAS CONTAS E VERIFIQUE SE A CONTA POSSUÍ SALDO INICIAL "
                       "E SE OS SEUS LANÇAMENTOS ESTÃO CORRETOS!"),
        QStringLiteral(" ")};
    // The changed final balances also unbalance the totals: those lines come first.
    ASSERT_GE(r.lines.size(), expected.size());
    // Only the tail is compared, because these updates also unbalance the final sums and those
    // lines come first.
    EXPECT_EQ(r.lines.mid(r.lines.size() - expected.size()), expected) << r.lines.join(QLatin1Char('\n')).toStdString();
}

// In the state "SP" with ADP_TIPOBALANC "G" an isolated check covers every entity with the
// entity's AUDESP code; elsewhere only the entity itself.
TEST_F(InconsistenciasTest, SameAudespCodeWidensTheIsolatedCheckInSaoPauloOnly)
{
    balancedMonth(6, 1);
    // Entity 2's row is inverted (credit nature, positive final) and is listed only when the scope
    // widens to code 100. Entity 3's row must never be listed since its code is 200.
    row(6, 2, FORN, 0, 0, 0, 7);  // inverted, entity 2 (same code as 1)
    row(6, 3, CAIXA, 0, 0, 0, -9); // inverted, entity 3 (another code)
    const QString ug2 = QStringLiteral("->CONTA \"211100000000000-TITULO 211100000000000\" NATUREZA ->C SALDO FINAL:7,00");
    struct Case
    {
        const char *est;
        const char *tipoBalanc;
        bool listsEntity2;
    };
    for (const Case &c : {Case{"SP", "G", true}, Case{"SP", "I", false}, Case{"RO", "G", false}}) {
        SCOPED_TRACE(std::string(c.est) + c.tipoBalanc);
        // Sets the client's state and balance-kind flag before each check; only "SP" with "G"
        // widens the scope.
        cliente(c.est, c.tipoBalanc, 1);
        const auto r = check(6, TrialBalance::Isolado, QStringLiteral("1"));
        EXPECT_EQ(r.lines.contains(ug2), c.listsEntity2) << r.lines.join(QLatin1Char('\n')).toStdString();
        // Entity 1's month is balanced, so any finding comes from entity 2's row alone.
        EXPECT_EQ(r.found, c.listsEntity2);
        EXPECT_FALSE(r.lines.join(QLatin1Char('\n')).contains(QStringLiteral("SALDO FINAL:-9,00")));
    }
}

TEST_F(InconsistenciasTest, ConsolidatedKindChecksTheUgZeroRowsOnly)
{
    balancedMonth(7, 0);
    // Inverted for credit nature, but stored under entity 1, so the consolidated check must not
    // see it.
    row(7, 1, FORN, 0, 0, 0, 3); // an entity row: not part of the consolidated trial balance
    InconsistencyChecks checks(db());
    // Empty totals are passed, and the check still reads the UG 0 rows of month 7 itself.
    const auto r = checks.INCONSISTENCIAS(7, TrialBalance::Consolidado, QString(), BalanceTotals());
    EXPECT_FALSE(r.found) << r.lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InconsistenciasTest, IsolatedKindNeedsANumericEntity)
{
    InconsistencyChecks checks(db());
    // A blank entity is not an error: it sets semEntidade and returns no lines.
    const auto r = checks.INCONSISTENCIAS(2, TrialBalance::Isolado, QStringLiteral("  "), BalanceTotals());
    EXPECT_TRUE(r.semEntidade);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.lines.isEmpty());

    try {
        // An entity with letters and quotes must throw BalanceError with the invalid-code message
        // instead of returning a result.
        checks.INCONSISTENCIAS(2, TrialBalance::Isolado, QStringLiteral("1' OR '1'='1"), BalanceTotals());
        FAIL() << "a non-numeric entity must be refused";
    } catch (const BalanceError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Código de entidade inválido"))) << e.message().toStdString();
    }
}

} // namespace
} // namespace sigap
