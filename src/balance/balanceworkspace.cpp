/*
 * Reads the trial balance data from the database. It checks an entity code against TABEMPRESA and
 * the client's CADCLI row to decide recalculation and whether to ask about a shared AUDESP code.
 * It lists postings to accounts missing from the chart, picks the month to display, and builds and
 * runs the row and total queries over CONPLA_TCE_MES joined to CONPLA_TCE. Isolated selections are
 * restricted through isolatedScope, while joint and consolidated ones take every UG except 0.
 */
#include "balance/balanceworkspace.h"

#include "balance/trialbalance.h"
#include "data/database.h"
#include "sigap/valuehelpers.h"

#include <QSet>
#include <QVariantMap>

namespace sigap {

namespace {

// CONPLA_TCE_MES holds doubles: every value is read, and every sum taken, at four decimals.
QString fixed(const QString &column) { return moneySql(QStringLiteral("A.") + column); }

// Like fixed, but wraps the column in a sum, for totals and the UG 0 rows.
QString fixedSum(const QString &column) { return moneySumSql(QStringLiteral("A.") + column); }

// Returns the first CADCLI row, or an empty map when the table is empty; isSp is then false.
QVariantMap cliente(Database &db)
{
    const QList<QVariantMap> rows = db.rows(QStringLiteral("SELECT * FROM CADCLI"));
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// A missing column gives an empty string, so comparisons on absent fields simply fail.
QString textOf(const QVariantMap &row, const char *column)
{
    return row.value(QLatin1String(column)).toString().trimmed();
}

// TABEMPRESA row of an entity code; empty when there is none.
QVariantMap empresa(Database &db, int codigo)
{
    const QList<QVariantMap> rows = db.rows(QStringLiteral("SELECT A.* FROM TABEMPRESA A WHERE A.EMPRESA = :EMPRESA"),
                                            {{QStringLiteral("EMPRESA"), codigo}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// The recalculation and same-code rules below apply only when the client's EST is "SP".
bool isSp(const QVariantMap &cli) { return textOf(cli, "EST") == QLatin1String("SP"); }

// The selection's entity restriction on A.UG for the isolated kind.
QString isolatedCondition(const BalanceSelection &sel, fb::Params &params)
{
    // isolatedScope adds its own parameters to params, so the query that takes this text must run
    // with the same params.
    return QStringLiteral(" AND ")
        + isolatedScope(QStringLiteral("A.UG"), sel.todasMesmoCod, sel.codAudesp, sel.entidade, params);
}

} // namespace

BalanceTotals readBalanceTotals(Database &db, const QString &sql, const fb::Params &params)
{
    BalanceTotals t;
    // If the query yields several rows, the last row's values are kept. With no rows, every total
    // keeps its default.
    db.select(sql, params, [&](const fb::Cursor &c) {
        t.SALDO_INICIAL = c.money(QStringLiteral("SALDO_INICIAL"));
        t.CREDI = c.money(QStringLiteral("CREDI"));
        t.DEBIT = c.money(QStringLiteral("DEBIT"));
        t.SALDO_FINAL = c.money(QStringLiteral("SALDO_FINAL"));
    });
    return t;
}

QString DisplayRow::CC() const
{
    // A blank ESPECIFIC gives an empty string. Otherwise the trimmed value, passed through
    // TIRA_MASCARA, is wrapped in parentheses.
    const QString especific = ESPECIFIC.trimmed();
    return especific.isEmpty() ? QString() : QStringLiteral("(") + TIRA_MASCARA(especific) + QStringLiteral(")");
}

bool DisplayRow::invertido() const
{
    // A row counts as inverted when D_C is "C" and SALDO_FINAL is above Money(), or D_C is "D" and
    // SALDO_FINAL is below it. A balance equal to Money() is never inverted.
    return (D_C == QLatin1String("C") && Money() < SALDO_FINAL) || (D_C == QLatin1String("D") && SALDO_FINAL < Money());
}

QString formatarConta(const QString &balco)
{
    // "123456789012345" becomes "1.2.3.4.5.67.89.01.23.45". Shorter input stops early, so
    // "1234567" gives "1.2.3.4.5.67". Digits past the fifteenth are appended to the last group
    // without a dot.
    static const int groups[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    const QString digits = balco.trimmed();
    QString out;
    int pos = 0;
    for (int g : groups) {
        if (pos >= digits.size())
            break;
        if (!out.isEmpty())
            out += QLatin1Char('.');
        out += digits.mid(pos, g);
        pos += g;
    }
    if (pos < digits.size())
        out += digits.mid(pos);
    return out;
}

BalanceWorkspace::BalanceWorkspace(Database &db)
    : m_db(db)
{
}

BalanceWorkspace::EntityCheck BalanceWorkspace::checkEntity(const QString &entidade)
{
    EntityCheck check;
    bool numeric = false;
    // A code that is not a whole number, or one with no TABEMPRESA row, leaves found false and
    // every other field at its default.
    const int codigo = entidade.trimmed().toInt(&numeric);
    if (!numeric)
        return check;
    const QVariantMap emp = empresa(m_db, codigo);
    if (emp.isEmpty())
        return check;
    check.found = true;
    check.nome = textOf(emp, "NOME");

    const QVariantMap cli = cliente(m_db);
    // Outside SP, setsRecalc stays false, so the caller leaves recalculation alone.
    if (!isSp(cli))
        return check;
    check.setsRecalc = true;
    const QString principal = textOf(cli, "EMPRESA");
    // Recalculation is enabled for the client's main entity or an entity with GERA_AUDESP "S".
    // Otherwise it needs ADP_TIPOBALANC "G" and the same CODAUDESP as the main entity: main entity
    // 1 with code 10 and entity 5 with code 10 enable it.
    if (principal == QString::number(codigo) || textOf(emp, "GERA_AUDESP") == QLatin1String("S")) {
        check.recalcEnabled = true;
    } else if (textOf(cli, "ADP_TIPOBALANC") != QLatin1String("G")) {
        check.recalcEnabled = false;
    } else {
        bool ok = false;
        const int main = principal.toInt(&ok);
        const QVariantMap mainRow = ok ? empresa(m_db, main) : QVariantMap();
        check.recalcEnabled = !mainRow.isEmpty() && textOf(mainRow, "CODAUDESP") == textOf(emp, "CODAUDESP");
    }
    return check;
}

bool BalanceWorkspace::kindRecalcRule(int tipo, bool *recalcEnabled)
{
    // Returns false outside SP and leaves *recalcEnabled untouched. In SP, the joint and
    // consolidated kinds disable recalculation and the other kinds enable it.
    if (!isSp(cliente(m_db)))
        return false;
    *recalcEnabled = !(tipo == TrialBalance::Conjunto || tipo == TrialBalance::Consolidado);
    return true;
}

namespace {

bool sameCodeAllowedFor(const QVariantMap &cli, int tipo)
{
    // The shared-code question only arises for isolated balances of SP clients whose
    // ADP_TIPOBALANC is "G".
    return isSp(cli) && tipo == TrialBalance::Isolado && textOf(cli, "ADP_TIPOBALANC") == QLatin1String("G");
}

} // namespace

bool BalanceWorkspace::sameCodeAllowed(int tipo)
{
    return sameCodeAllowedFor(cliente(m_db), tipo);
}

BalanceWorkspace::SameCode BalanceWorkspace::sameCodeQuestion(int tipo, const QString &entidade)
{
    SameCode result;
    const QVariantMap cli = cliente(m_db);
    if (!sameCodeAllowedFor(cli, tipo))
        return result;
    const int codigo = entityNumber(entidade);
    result.codAudesp = empresa(m_db, codigo).value(QStringLiteral("CODAUDESP")).toInt();

    // For an entity other than the main one, the reference is the main entity's AUDESP code. For
    // the main entity itself, it is its own code, but only if another entity carries that code
    // too. ask is set when the reference equals the selected entity's code.
    int referencia = 0;
    if (textOf(cli, "EMPRESA") != QString::number(codigo)) {
        bool ok = false;
        const int main = textOf(cli, "EMPRESA").toInt(&ok);
        if (ok)
            referencia = empresa(m_db, main).value(QStringLiteral("CODAUDESP")).toInt();
    } else {
        const QList<QVariantMap> outra = m_db.rows(
            QStringLiteral("SELECT FIRST 1 A.EMPRESA FROM TABEMPRESA A WHERE A.EMPRESA <> :EMPRESA AND A.CODAUDESP = :CODAUDESP"),
            {{QStringLiteral("EMPRESA"), codigo}, {QStringLiteral("CODAUDESP"), result.codAudesp}});
        if (!outra.isEmpty())
            referencia = result.codAudesp;
    }
    result.ask = referencia == result.codAudesp;
    return result;
}

QString BalanceWorkspace::chartAccountsSql() { return QStringLiteral("SELECT BALCO FROM CONPLA_TCE"); }

QString BalanceWorkspace::postedAccountsSql() { return QStringLiteral("SELECT DISTINCT BALCO FROM CONDIA_TCE"); }

QStringList BalanceWorkspace::missingAccountLines(const BalanceSelection &sel)
{
    // The accounts posted to are compared with the chart in the program: one pass over the
    // postings for their distinct accounts costs far less than a chart lookup per posting,
    // and the postings themselves are read only for the accounts that are missing.
    // Trailing blanks do not tell accounts apart, as in the database's own comparison.
    // An entity that is not a number is refused before anything is read.
    fb::Params params;
    // For the isolated kind, the scope restricts postings by CONDIA_TCE.UG. Its parameters enter
    // params now, before the B parameters added below.
    const QString scope = sel.tipo == TrialBalance::Isolado
        ? QStringLiteral(" AND ")
            + isolatedScope(QStringLiteral("CONDIA_TCE.UG"), sel.todasMesmoCod, sel.codAudesp, sel.entidade, params)
        : QString();
    QSet<QString> chart;
    // Chart accounts are stored right-trimmed so that "1110 " and "1110" compare equal.
    m_db.select(chartAccountsSql(), {}, [&](const fb::Cursor &c) { chart.insert(rightTrimmed(c.text(0))); });
    QStringList missing;
    bool withoutAccount = false;
    // A NULL account only sets withoutAccount. A missing account is kept as read, untrimmed, so
    // the IN list below matches the stored value.
    m_db.select(postedAccountsSql(), {}, [&](const fb::Cursor &c) {
        if (c.isNull(0))
            withoutAccount = true;
        else if (!chart.contains(rightTrimmed(c.text(0))))
            missing << c.text(0);
    });
    // When nothing is missing and no posting lacks an account, there are no lines and the third
    // query is not run.
    if (missing.isEmpty() && !withoutAccount)
        return {};

    QString sql = QStringLiteral(
        "SELECT CONDIA_TCE.BALCO, CONDIA_TCE.SEQUENCIA, CONDIA_TCE.UG FROM CONDIA_TCE "
        "LEFT JOIN CONPLA_TCE ON CONPLA_TCE.BALCO=CONDIA_TCE.BALCO WHERE CONPLA_TCE.BALCO IS NULL");
    // A few missing accounts are looked up by the postings' account index; with many, the
    // postings are read whole.
    constexpr qsizetype kLookedUp = 200;
    // Up to 200 accounts become parameters B0, B1, and so on. Two missing accounts plus a NULL
    // give "AND (CONDIA_TCE.BALCO IN (:B0,:B1) OR CONDIA_TCE.BALCO IS NULL)". Above 200, the
    // join's IS NULL test alone picks the rows.
    if (missing.size() <= kLookedUp) {
        QStringList terms;
        for (qsizetype i = 0; i < missing.size(); ++i) {
            const QString name = QStringLiteral("B%1").arg(i);
            terms << QStringLiteral(":") + name;
            params.insert(name, missing.at(i));
        }
        QStringList either;
        // terms is empty when only NULL accounts were found, and then the IS NULL test is the only
        // condition.
        if (!terms.isEmpty())
            either << QStringLiteral("CONDIA_TCE.BALCO IN (") + terms.join(QLatin1Char(',')) + QStringLiteral(")");
        if (withoutAccount)
            either << QStringLiteral("CONDIA_TCE.BALCO IS NULL");
        sql += QStringLiteral(" AND (") + either.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    // The lines come out grouped by UG and, within each UG, in posting sequence.
    sql += scope + QStringLiteral(" ORDER BY CONDIA_TCE.UG, CONDIA_TCE.SEQUENCIA");
    QStringList lines;
    m_db.select(sql, params, [&](const fb::Cursor &c) {
        lines << QStringLiteral("CONTA N.º ") + c.text(QStringLiteral("BALCO"))
                + QStringLiteral(" NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º ") + c.text(QStringLiteral("SEQUENCIA"))
                + QStringLiteral(" - UG ") + c.text(QStringLiteral("UG")) + QStringLiteral(")");
    });
    return lines;
}

BalanceWorkspace::DisplayPeriod BalanceWorkspace::displayPeriod(const BalanceSelection &sel)
{
    DisplayPeriod result;
    result.mes = sel.mes;
    // Only an isolated selection at month 0 is reconsidered; every other month is shown as chosen.
    if (sel.tipo != TrialBalance::Isolado || sel.mes != 0)
        return result;
    auto exists = [&](int mes) {
        fb::Params params{{QStringLiteral("MES"), mes}};
        const QString sql = QStringLiteral("SELECT FIRST 1 A.MES FROM CONPLA_TCE_MES A WHERE A.MES=:MES")
            + isolatedCondition(sel, params);
        return !m_db.rows(sql, params).isEmpty();
    };
    // With no month -1 rows, month 0 stays. With -1 rows but no month 0 rows, -1 is shown. With
    // both, month 0 stays and ask is set for financial years up to 2009.
    if (!exists(-1))
        return result;
    if (!exists(0)) {
        result.mes = -1;
        return result;
    }
    result.ask = m_db.anoExercicio().trimmed().toInt() <= 2009;
    return result;
}

QString BalanceWorkspace::rowsSql(const BalanceSelection &sel, int displayMes, fb::Params &params) const
{
    // MES goes in first, and isolatedCondition then adds its own parameters to the same map.
    params.insert(QStringLiteral("MES"), displayMes);
    const QString values = fixed(QStringLiteral("SALDO_INICIAL")) + QStringLiteral(" SALDO_INICIAL,")
        + fixed(QStringLiteral("CREDI")) + QStringLiteral(" CREDI,") + fixed(QStringLiteral("DEBIT"))
        + QStringLiteral(" DEBIT,") + fixed(QStringLiteral("SALDO_FINAL")) + QStringLiteral(" SALDO_FINAL,");
    const QString chart = QStringLiteral("B.GRUPO,B.TIPO,B.D_C,B.TITCO,B.ESPECIFIC");
    const QString from = QStringLiteral(" FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO WHERE A.MES=:MES");
    // ORDER BY 3,2 sorts by BALCO, then UG. In the joint query, each account's UG 0 sum row
    // therefore comes before its positive UGs.
    if (sel.tipo == TrialBalance::Isolado)
        return QStringLiteral("SELECT A.MES,A.UG,A.BALCO,") + values + chart + from + isolatedCondition(sel, params)
            + QStringLiteral(" ORDER BY 3,2");
    // Joint and consolidated: every entity's rows and a UG 0 row per account summing them.
    return QStringLiteral("SELECT A.MES,A.UG,A.BALCO,") + values + chart + from + QStringLiteral(" AND A.UG<>0")
        + QStringLiteral(" UNION ALL SELECT A.MES,CAST(0 AS INTEGER),A.BALCO,")
        + fixedSum(QStringLiteral("SALDO_INICIAL")) + QLatin1Char(',') + fixedSum(QStringLiteral("CREDI"))
        + QLatin1Char(',') + fixedSum(QStringLiteral("DEBIT")) + QLatin1Char(',')
        + fixedSum(QStringLiteral("SALDO_FINAL")) + QLatin1Char(',') + chart + from + QStringLiteral(" AND A.UG<>0")
        + QStringLiteral(" GROUP BY A.MES,A.BALCO,") + chart + QStringLiteral(" ORDER BY 3,2");
}

QString BalanceWorkspace::totalsSql(const BalanceSelection &sel, int displayMes, fb::Params &params) const
{
    params.insert(QStringLiteral("MES"), displayMes);
    // Only accounts whose TIPO is 'A' are summed.
    const QString sql = QStringLiteral("SELECT ") + fixedSum(QStringLiteral("SALDO_INICIAL"))
        + QStringLiteral(" SALDO_INICIAL,") + fixedSum(QStringLiteral("CREDI")) + QStringLiteral(" CREDI,")
        + fixedSum(QStringLiteral("DEBIT")) + QStringLiteral(" DEBIT,") + fixedSum(QStringLiteral("SALDO_FINAL"))
        + QStringLiteral(" SALDO_FINAL FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO "
                         "WHERE B.TIPO='A' AND A.MES=:MES");
    if (sel.tipo == TrialBalance::Isolado)
        return sql + isolatedCondition(sel, params);
    // Joint and consolidated totals take every entity but exclude UG 0.
    return sql + QStringLiteral(" AND A.UG<>0");
}

QList<DisplayRow> BalanceWorkspace::rows(const BalanceSelection &sel, int displayMes)
{
    fb::Params params;
    const QString sql = rowsSql(sel, displayMes, params);
    QList<DisplayRow> out;
    m_db.select(sql, params, [&](const fb::Cursor &c) {
        DisplayRow r;
        // The first three columns are read by position. The money columns take their names from
        // the first SELECT's aliases, which also name the UNION's columns.
        r.MES = int(c.int64(0));
        r.UG = int(c.int64(1));
        r.BALCO = c.text(2);
        r.SALDO_INICIAL = c.money(QStringLiteral("SALDO_INICIAL"));
        r.CREDI = c.money(QStringLiteral("CREDI"));
        r.DEBIT = c.money(QStringLiteral("DEBIT"));
        r.SALDO_FINAL = c.money(QStringLiteral("SALDO_FINAL"));
        r.GRUPO = c.text(QStringLiteral("GRUPO")).trimmed();
        r.TIPO = c.text(QStringLiteral("TIPO")).trimmed();
        r.D_C = c.text(QStringLiteral("D_C")).trimmed();
        r.TITCO = c.text(QStringLiteral("TITCO")).trimmed();
        r.ESPECIFIC = c.text(QStringLiteral("ESPECIFIC")).trimmed();
        out << r;
    });
    return out;
}

bool BalanceWorkspace::ledgerDates(int mes, int ano, QDate *de, QDate *ate)
{
    // Months up to 12 take their dates from periodDates. A higher month runs from 1 January to the
    // closing postings' date. When no closing date is found, the result is false and de and ate
    // are left untouched.
    if (mes <= 12) {
        periodDates(mes, ano, de, ate);
        return true;
    }
    const QDate closing = closingPostingsDate(m_db, mes, ClosingDateFor::Ledger);
    if (!closing.isValid())
        return false;
    *de = QDate(ano, 1, 1);
    *ate = closing;
    return true;
}

bool BalanceWorkspace::hasRows(const BalanceSelection &sel, int displayMes)
{
    fb::Params params{{QStringLiteral("MES"), displayMes}};
    QString sql = QStringLiteral("SELECT FIRST 1 A.BALCO FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON "
                                 "A.BALCO=B.BALCO WHERE A.MES=:MES");
    // The restriction is the same as in rowsSql and totalsSql, so a true result means rows() has
    // something to show for that month.
    sql += sel.tipo == TrialBalance::Isolado ? isolatedCondition(sel, params) : QStringLiteral(" AND A.UG<>0");
    return !m_db.rows(sql, params).isEmpty();
}

BalanceTotals BalanceWorkspace::totals(const BalanceSelection &sel, int displayMes)
{
    fb::Params params;
    const QString sql = totalsSql(sel, displayMes, params);
    // The sums come back as a single row, read the same way as any other totals query.
    return readBalanceTotals(m_db, sql, params);
}

} // namespace sigap
