/*
 * Runs the court's consistency checks over the stored trial balance (CONPLA_TCE_MES joined with
 * the chart) and returns the report lines. INCONSISTENCIAS builds one entity condition string
 * through entityCondition, binding MES and the entity's values into a shared params map. It then
 * runs the check groups in a fixed order, each returning its own lines: displayed totals, the two
 * systems, January's zero-at-start accounts, and inverted balances. statements() builds the same
 * statements with the same condition and params without running them. The statement builders below
 * all expect that condition to be empty or to start with " AND ".
 */
#include "balance/inconsistencychecks.h"

#include "balance/trialbalance.h"
#include "data/database.h"
#include "sigap/busyindicator.h"

#include <QVariantMap>

namespace sigap {

namespace {

// The double quote that wraps system names and account titles in the report lines.
const QChar Q = QLatin1Char('"');

// The banner line written before each failed system or zero-at-start check, with the court's rule
// code between the dashes.
QString heading(const QString &validacao)
{
    const QString dashes = QStringLiteral("--------------------------");
    return dashes + QStringLiteral("VALIDAÇÃO ") + validacao
        + QStringLiteral("------------------------------------------------");
}

// Sums of the analytic accounts, each stored value taken at four decimals: a balanced
// trial balance sums to exactly zero whatever residue the stored doubles carry.
QString sumsSql()
{
    // The statement ends in the WHERE clause with no ORDER BY or GROUP BY, so callers can append
    // further " AND ..." conditions directly.
    return QStringLiteral("SELECT ") + moneySumSql(QStringLiteral("A.SALDO_INICIAL"))
        + QStringLiteral(" SALDO_INICIAL,") + moneySumSql(QStringLiteral("A.CREDI")) + QStringLiteral(" CREDI,")
        + moneySumSql(QStringLiteral("A.DEBIT")) + QStringLiteral(" DEBIT,") + moneySumSql(QStringLiteral("A.SALDO_FINAL"))
        + QStringLiteral(" SALDO_FINAL FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO WHERE B.TIPO='A'");
}

// Movements are compared in cents (as ARREDONDA rounds them); balances exactly.
bool movementsDiffer(const BalanceTotals &t) { return t.CREDI.roundedCents() != t.DEBIT.roundedCents(); }

// Every amount in the report is written in Brazilian formatting.
QString fmt(Money m) { return m.toBrazilian(); }

// Accounts that must start the year at zero: the opening rows of these patterns.
const QString kZeroAtStart = QStringLiteral(
    " AND ( A.BALCO LIKE '3%' OR "
    "  A.BALCO LIKE '4%' OR "
    "  (A.BALCO LIKE '5%' and A.BALCO NOT LIKE '5223301%' AND A.BALCO NOT LIKE '5223302%%') OR "
    "  (A.BALCO LIKE '6%' and A.BALCO NOT LIKE '6223301%' AND A.BALCO NOT LIKE '6223302%') OR "
    "  A.BALCO LIKE '19311%' OR "
    "  A.BALCO LIKE '1931301%' OR "
    "  A.BALCO LIKE '193130203%' OR "
    "  A.BALCO LIKE '193130204%' OR "
    "  A.BALCO LIKE '193130205%' OR "
    "  A.BALCO LIKE '19520%' OR "
    "  A.BALCO LIKE '19590%' OR "
    "  A.BALCO LIKE '196%' OR "
    "  A.BALCO LIKE '29311%' OR "
    "  A.BALCO LIKE '2931301%' OR "
    "  A.BALCO LIKE '296%' )  AND (cast(SALDO_INICIAL as numeric(14,2))<>0 ) ");

// The statements of the checks, s being the entity condition.
QString systemSumsSql(const char *grupo, const QString &s)
{
    // For example, grupo "C" with the consolidated condition gives "... WHERE B.TIPO='A' AND
    // B.GRUPO='C' AND A.MES=:MES AND A.UG= 0". The condition s goes last because it is either
    // empty or starts with " AND ".
    return sumsSql() + QStringLiteral(" AND B.GRUPO='%1' AND A.MES=:MES").arg(QLatin1String(grupo)) + s;
}

// Budget accounts of the period, summed per account across every entity in the scope. The
// condition s must come before GROUP BY, and it is the caller that discards accounts whose opening
// sum is zero.
QString januaryBudgetSql(const QString &s)
{
    return QStringLiteral("SELECT A.BALCO,") + moneySumSql(QStringLiteral("A.SALDO_INICIAL"))
        + QStringLiteral(" SALDO_INICIAL,") + moneySumSql(QStringLiteral("A.CREDI")) + QStringLiteral(" CREDI,")
        + moneySumSql(QStringLiteral("A.DEBIT"))
        + QStringLiteral(" DEBIT FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO "
                          "WHERE B.TIPO='A' AND B.GRUPO='O' AND A.MES=:MES")
        + s + QStringLiteral(" GROUP BY A.BALCO ORDER BY A.BALCO");
}

// The period is fixed at 0 (the opening), not :MES. kZeroAtStart already keeps only rows with a
// nonzero opening balance at cents, so every row returned is reported. Rows are not grouped, so
// one account can appear once per entity.
QString januaryOpeningSql(const QString &s)
{
    return QStringLiteral("SELECT A.BALCO,A.SALDO_INICIAL SALDO_INICIAL FROM CONPLA_TCE_MES A "
                          "INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO WHERE B.TIPO='A' AND A.MES=0 ")
        + s + kZeroAtStart + QStringLiteral("ORDER BY A.BALCO,A.UG");
}

// Balances are debit-positive, so a credit-nature account with a positive final balance, or a
// debit-nature account with a negative one, is inverted.
QString invertedSql(const QString &s)
{
    return QStringLiteral("SELECT A.SALDO_INICIAL,A.CREDI,A.DEBIT,A.SALDO_FINAL,B.D_C,A.BALCO,B.TITCO "
                          "FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO "
                          "WHERE B.TIPO='A' AND A.MES=:MES "
                          "AND ((B.D_C='C' AND SALDO_FINAL>0) OR (B.D_C='D' AND SALDO_FINAL<0)) ")
        + s + QStringLiteral(" ORDER BY A.BALCO");
}

} // namespace

InconsistencyChecks::InconsistencyChecks(Database &db, BusyIndicator *busy)
    : m_db(db), m_busy(busy)
{
}

// entityNumber throws BalanceError for a non-numeric entity before any query runs. The widening
// depends only on the first CADCLI row and on the entity having a non-null CODAUDESP. The kind is
// not checked here, and neither is whether another entity shares the code.
QString InconsistencyChecks::EMPRESA_MESMO_COD_AUDESP(const QString &coluna, const QString &entidade,
                                                     fb::Params &params)
{
    const int codigo = entityNumber(entidade);
    const QList<QVariantMap> cli = m_db.rows(QStringLiteral("SELECT EST, ADP_TIPOBALANC FROM CADCLI"));
    const bool sp = !cli.isEmpty() && cli.first().value(QStringLiteral("EST")).toString().trimmed() == QLatin1String("SP")
        && cli.first().value(QStringLiteral("ADP_TIPOBALANC")).toString().trimmed() == QLatin1String("G");
    bool mesmoCod = false;
    int codAudesp = 0;
    if (sp) {
        const QList<QVariantMap> emp = m_db.rows(QStringLiteral("SELECT A.CODAUDESP FROM TABEMPRESA A WHERE A.EMPRESA = :EMPRESA"),
                                                 {{QStringLiteral("EMPRESA"), codigo}});
        // An entity without a row (or without a code) keeps the plain condition.
        mesmoCod = !emp.isEmpty() && !emp.first().value(QStringLiteral("CODAUDESP")).isNull();
        codAudesp = mesmoCod ? emp.first().value(QStringLiteral("CODAUDESP")).toInt() : 0;
    }
    // The result is " AND A.UG=:UG" with UG bound, or " AND EXISTS (...)" with CODAUDESP bound,
    // depending on mesmoCod.
    return QStringLiteral(" AND ") + isolatedScope(coluna, mesmoCod, codAudesp, entidade, params);
}

// Checks 1 to 3: the totals of the trial balance shown.
QStringList InconsistencyChecks::displayedTotals(const BalanceTotals &totals)
{
    // Balances must be exactly zero. Movements are compared in cents, so CREDI 100.004 against
    // DEBIT 100.001 both round to 100.00 and produce no line.
    QStringList out;
    if (!totals.SALDO_INICIAL.isZero())
        out << QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS DEVEM SER ZERO O VALOR ATUAL É:") + fmt(totals.SALDO_INICIAL);
    if (movementsDiffer(totals))
        out << QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DEVEM SER IGUAIS VALOR ATUAL É: C->")
                + fmt(totals.CREDI) + QStringLiteral(" D->") + fmt(totals.DEBIT);
    if (!totals.SALDO_FINAL.isZero())
        out << QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO O VALOR ATUAL É:") + fmt(totals.SALDO_FINAL);
    return out;
}

// Checks 4 to 9: the compensated ("C") and the budget ("O") systems must each balance.
QStringList InconsistencyChecks::systemsBalance(const QString &s, const fb::Params &params)
{
    // Each system has its own court rule code for the opening, movement and final checks. grupo is
    // the CONPLA_TCE.GRUPO value.
    struct SystemChecks
    {
        const char *grupo;
        QString nome;
        QString inicial, movimento, final_;
    };
    const SystemChecks systems[] = {
        {"C", QStringLiteral("COMPENSADO"), QStringLiteral("9.5.6 (INDICATIVO)"), QStringLiteral("9.5.5 (IMPEDITIVO)"),
         QStringLiteral("9.5.7 (INDICATIVO)")},
        {"O", QStringLiteral("ORÇAMENTÁRIO"), QStringLiteral("9.5.9 (INDICATIVO)"), QStringLiteral("9.5.11 (INDICATIVO)"),
         QStringLiteral("9.5.10 (INDICATIVO)")},
    };
    QStringList out;
    for (const SystemChecks &sys : systems) {
        // One aggregate query per system, both reusing the same bound MES and entity values.
        const BalanceTotals t = readBalanceTotals(m_db, systemSumsSql(sys.grupo, s), params);
        const QString sistema = Q + sys.nome + Q;
        // Each failed check writes two lines, the banner with its rule code and then the message.
        if (!t.SALDO_INICIAL.isZero())
            out << heading(sys.inicial)
                << QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS NO SISTEMA ") + sistema
                    + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:") + fmt(t.SALDO_INICIAL);
        if (movementsDiffer(t))
            out << heading(sys.movimento)
                << QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DO SISTEMA ") + sistema
                    + QStringLiteral(" DEVEM SER IGUAIS! O VALOR ATUAL É: C->") + fmt(t.CREDI) + QStringLiteral(" D->")
                    + fmt(t.DEBIT);
        if (!t.SALDO_FINAL.isZero())
            out << heading(sys.final_)
                << QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DO SISTEMA ") + sistema
                    + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:") + fmt(t.SALDO_FINAL);
    }
    return out;
}

// Checks 10 and 11, for January: accounts that must start the exercise at zero.
QStringList InconsistencyChecks::zeroAtStart(const QString &s, const fb::Params &params)
{
    QStringList out;
    // Every zero-at-start failure is reported under the same rule code, whichever reading found
    // it.
    auto report = [&](const QString &balco, Money saldo) {
        out << heading(QStringLiteral("9.5.14 (IMPEDITIVO)"))
            << QStringLiteral("A CONTA ") + balco + QStringLiteral(" DEVE INICIAR O EXERCÍCIO COM ZERO! SALDO INICIAL->")
                + fmt(saldo);
    };
    // The sum covers the whole scope per account, so opposite balances in two entities that cancel
    // out are not reported.
    m_db.select(januaryBudgetSql(s), params, [&](const fb::Cursor &c) {
        const Money saldo = c.money(QStringLiteral("SALDO_INICIAL"));
        if (!saldo.isZero())
            report(c.text(QStringLiteral("BALCO")), saldo);
    });
    // No test is needed here because the statement already filters on a nonzero opening balance.
    m_db.select(januaryOpeningSql(s), params, [&](const fb::Cursor &c) {
        report(c.text(QStringLiteral("BALCO")), c.money(QStringLiteral("SALDO_INICIAL")));
    });
    return out;
}

// Check 12: final balances on the side opposite to the account's nature.
QStringList InconsistencyChecks::invertedBalances(const QString &s, const fb::Params &params)
{
    QStringList out;
    m_db.select(invertedSql(s), params, [&](const fb::Cursor &c) {
        // The five-line header is written only once, before the first inverted account, because
        // out starts empty for this group.
        if (out.isEmpty())
            out << QString() << QString()
                << QStringLiteral("************ VALIDAÇÃO: 47.4.1 (INDICATIVO) ****************************")
                << QStringLiteral("->AS CONTAS LISTADAS A SEGUIR POSSUEM SALDOS FINAIS INVERTIDOS EM RELAÇÃO "
                                  "A SUA NATUREZA! ")
                << QString(72, QLatin1Char('*'));
        // Each inverted account takes two lines: its code, title, nature and final balance, then a
        // separator.
        out << QStringLiteral("->CONTA ") + Q + c.text(QStringLiteral("BALCO")) + QLatin1Char('-')
                + c.text(QStringLiteral("TITCO")).trimmed() + Q + QStringLiteral(" NATUREZA ->")
                + c.text(QStringLiteral("D_C")).trimmed() + QStringLiteral(" SALDO FINAL:")
                + fmt(c.money(QStringLiteral("SALDO_FINAL")))
            << QString(74, QLatin1Char('-'));
    });
    // The advice line is added only when at least one account was listed, so a clean period
    // returns no lines.
    if (!out.isEmpty())
        out << QStringLiteral("SOLUÇÃO: IMPRIMA O RAZÃO DE CADA UMA DAS CONTAS E VERIFIQUE SE A CONTA POSSUÍ SALDO "
                              "INICIAL E SE OS SEUS LANÇAMENTOS ESTÃO CORRETOS!")
            << QStringLiteral(" ");
    return out;
}

InconsistencyChecks::Result InconsistencyChecks::INCONSISTENCIAS(int mes, int tipo, const QString &entidade,
                                                                 const BalanceTotals &totals)
{
    Result r;
    // Returns before the busy indicator, the snapshot and any query. found stays false and lines
    // stays empty.
    if (tipo == TrialBalance::Isolado && entidade.trimmed().isEmpty()) {
        r.semEntidade = true;
        return r;
    }
    BusyGuard busy(m_busy, QStringLiteral("Calculando..."));
    // Every check reads the same committed state.
    Database::Work snapshot(m_db, fb::TransactionOptions::readSnapshot());
    // The entity condition S, checked before anything is written.
    fb::Params params;
    // Can throw BalanceError for a non-numeric entity; params then hold MES plus UG or CODAUDESP
    // for every later statement.
    const QString s = entityCondition(mes, tipo, entidade, params);

    // Checks 1 to 11 are errors; the inverted balances (12) an alert. Both count as found.
    r.lines << displayedTotals(totals) << systemsBalance(s, params);
    // Period 1 is January; the opening period 0 and later months skip the zero-at-start checks.
    if (mes == 1)
        r.lines << zeroAtStart(s, params);
    r.lines << invertedBalances(s, params);
    // found means only that some line was written, whether it came from an error check or from the
    // inverted-balance alert.
    r.found = !r.lines.isEmpty();
    return r;
}

QString InconsistencyChecks::entityCondition(int mes, int tipo, const QString &entidade, fb::Params &params)
{
    // MES is bound for every kind, including those whose condition adds nothing.
    params.insert(QStringLiteral("MES"), mes);
    if (tipo == TrialBalance::Consolidado)
        return QStringLiteral(" AND A.UG= 0");
    if (tipo == TrialBalance::Isolado)
        return EMPRESA_MESMO_COD_AUDESP(QStringLiteral("A.UG"), entidade, params);
    // The joint kind adds no entity condition, so its statements read every row of the period.
    return QString();
}

// Builds the statements in the same order and with the same condition as INCONSISTENCIAS, without
// the busy indicator or the snapshot. The isolated kind still queries CADCLI and TABEMPRESA to
// build the condition.
QList<InconsistencyChecks::Statement> InconsistencyChecks::statements(int mes, int tipo, const QString &entidade)
{
    QList<Statement> out;
    // Matches the semEntidade case of INCONSISTENCIAS: nothing to check.
    if (tipo == TrialBalance::Isolado && entidade.trimmed().isEmpty())
        return out;
    fb::Params params;
    const QString s = entityCondition(mes, tipo, entidade, params);
    out << Statement{QStringLiteral("SISTEMA COMPENSADO"), systemSumsSql("C", s), params}
        << Statement{QStringLiteral("SISTEMA ORCAMENTARIO"), systemSumsSql("O", s), params};
    // Each Statement carries its own copy of params.
    if (mes == 1)
        out << Statement{QStringLiteral("JANEIRO ORCAMENTARIO"), januaryBudgetSql(s), params}
            << Statement{QStringLiteral("JANEIRO ABERTURA"), januaryOpeningSql(s), params};
    out << Statement{QStringLiteral("SALDOS INVERTIDOS"), invertedSql(s), params};
    return out;
}

} // namespace sigap
