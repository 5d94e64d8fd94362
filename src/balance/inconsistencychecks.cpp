#include "balance/inconsistencychecks.h"

#include "balance/trialbalance.h"
#include "data/database.h"
#include "sigap/busyindicator.h"

#include <QVariantMap>

namespace sigap {

namespace {

const QChar Q = QLatin1Char('"');

QString heading(const QString &validacao)
{
    const QString dashes = QStringLiteral("--------------------------");
    return dashes + QStringLiteral("VALIDAÇÃO ") + validacao
        + QStringLiteral("------------------------------------------------");
}

// Sums of the analytic accounts, each stored value taken at four decimals: a balanced
// trial balance sums to exactly zero whatever residue the stored doubles carry.
const QString kSums = QStringLiteral(
    "SELECT SUM(CAST(A.SALDO_INICIAL AS NUMERIC(18,4))) SALDO_INICIAL,SUM(CAST(A.CREDI AS NUMERIC(18,4))) CREDI,"
    "SUM(CAST(A.DEBIT AS NUMERIC(18,4))) DEBIT,SUM(CAST(A.SALDO_FINAL AS NUMERIC(18,4))) SALDO_FINAL "
    "FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO WHERE B.TIPO='A'");

// The value rounded half away from zero to two decimals, in cents (as ARREDONDA does).
qint64 cents(Money m)
{
    const qint64 raw = m.raw();
    return raw < 0 ? -((-raw + 50) / 100) : (raw + 50) / 100;
}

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
    return kSums + QStringLiteral(" AND B.GRUPO='%1' AND A.MES=:MES").arg(QLatin1String(grupo)) + s;
}

QString januaryBudgetSql(const QString &s)
{
    return QStringLiteral("SELECT A.BALCO,SUM(CAST(A.SALDO_INICIAL AS NUMERIC(18,4))) SALDO_INICIAL,"
                          "SUM(CAST(A.CREDI AS NUMERIC(18,4))) CREDI,SUM(CAST(A.DEBIT AS NUMERIC(18,4))) DEBIT "
                          "FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO "
                          "WHERE B.TIPO='A' AND B.GRUPO='O' AND A.MES=:MES")
        + s + QStringLiteral(" GROUP BY A.BALCO ORDER BY A.BALCO");
}

QString januaryOpeningSql(const QString &s)
{
    return QStringLiteral("SELECT A.BALCO,A.SALDO_INICIAL SALDO_INICIAL FROM CONPLA_TCE_MES A "
                          "INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO WHERE B.TIPO='A' AND A.MES=0 ")
        + s + kZeroAtStart + QStringLiteral("ORDER BY A.BALCO,A.UG");
}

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

QString InconsistencyChecks::EMPRESA_MESMO_COD_AUDESP(const QString &coluna, const QString &entidade,
                                                     fb::Params &params)
{
    const int codigo = entityNumber(entidade);
    const QList<QVariantMap> cli = m_db.rows(QStringLiteral("SELECT EST, ADP_TIPOBALANC FROM CADCLI"));
    const bool sp = !cli.isEmpty() && cli.first().value(QStringLiteral("EST")).toString().trimmed() == QLatin1String("SP")
        && cli.first().value(QStringLiteral("ADP_TIPOBALANC")).toString().trimmed() == QLatin1String("G");
    if (sp) {
        const QList<QVariantMap> emp = m_db.rows(QStringLiteral("SELECT A.CODAUDESP FROM TABEMPRESA A WHERE A.EMPRESA = :EMPRESA"),
                                                 {{QStringLiteral("EMPRESA"), codigo}});
        // An entity without a row (or without a code) keeps the plain condition.
        if (!emp.isEmpty() && !emp.first().value(QStringLiteral("CODAUDESP")).isNull()) {
            params.insert(QStringLiteral("CODAUDESP"), emp.first().value(QStringLiteral("CODAUDESP")));
            return QStringLiteral(" AND ") + coluna
                + QStringLiteral(" IN (SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP=:CODAUDESP)");
        }
    }
    params.insert(QStringLiteral("UG"), codigo);
    return QStringLiteral(" AND ") + coluna + QStringLiteral("=:UG");
}

InconsistencyChecks::Result InconsistencyChecks::INCONSISTENCIAS(int mes, int tipo, const QString &entidade,
                                                                 const BalanceTotals &totals)
{
    Result r;
    if (tipo == TrialBalance::Isolado && entidade.trimmed().isEmpty()) {
        r.semEntidade = true;
        return r;
    }
    // The entity condition S, checked before anything is written.
    fb::Params params;
    const QString s = entityCondition(mes, tipo, entidade, params);

    BusyGuard busy(m_busy, QStringLiteral("Calculando..."));
    bool erro = false;
    bool alerta = false;
    QStringList &out = r.lines;

    // Totals of the trial balance shown.
    if (!totals.SALDO_INICIAL.isZero()) {
        out << QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS DEVEM SER ZERO O VALOR ATUAL É:") + fmt(totals.SALDO_INICIAL);
        erro = true;
    }
    if (cents(totals.CREDI) != cents(totals.DEBIT)) {
        out << QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DEVEM SER IGUAIS VALOR ATUAL É: C->")
                + fmt(totals.CREDI) + QStringLiteral(" D->") + fmt(totals.DEBIT);
        erro = true;
    }
    if (!totals.SALDO_FINAL.isZero()) {
        out << QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO O VALOR ATUAL É:") + fmt(totals.SALDO_FINAL);
        erro = true;
    }

    // The compensated ("C") and the budget ("O") systems must each balance.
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
    for (const SystemChecks &sys : systems) {
        const BalanceTotals t = readBalanceTotals(m_db, systemSumsSql(sys.grupo, s), params);
        const QString sistema = Q + sys.nome + Q;
        if (!t.SALDO_INICIAL.isZero()) {
            out << heading(sys.inicial)
                << QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS NO SISTEMA ") + sistema
                    + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:") + fmt(t.SALDO_INICIAL);
            erro = true;
        }
        if (cents(t.CREDI) != cents(t.DEBIT)) {
            out << heading(sys.movimento)
                << QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DO SISTEMA ") + sistema
                    + QStringLiteral(" DEVEM SER IGUAIS! O VALOR ATUAL É: C->") + fmt(t.CREDI) + QStringLiteral(" D->")
                    + fmt(t.DEBIT);
            erro = true;
        }
        if (!t.SALDO_FINAL.isZero()) {
            out << heading(sys.final_)
                << QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DO SISTEMA ") + sistema
                    + QStringLiteral(" DEVEM SER ZERO O VALOR ATUAL É:") + fmt(t.SALDO_FINAL);
            erro = true;
        }
    }

    // January: accounts that must start the exercise at zero.
    if (mes == 1) {
        auto zeroAtStart = [&](const QString &balco, Money saldo) {
            out << heading(QStringLiteral("9.5.14 (IMPEDITIVO)"))
                << QStringLiteral("A CONTA ") + balco + QStringLiteral(" DEVE INICIAR O EXERCÍCIO COM ZERO! SALDO INICIAL->")
                    + fmt(saldo);
            erro = true;
        };
        m_db.select(januaryBudgetSql(s),
                    params, [&](const fb::Cursor &c) {
                        const Money saldo = moneyColumn(c, QStringLiteral("SALDO_INICIAL"));
                        if (!saldo.isZero())
                            zeroAtStart(c.text(QStringLiteral("BALCO")), saldo);
                    });
        m_db.select(januaryOpeningSql(s),
                    params, [&](const fb::Cursor &c) {
                        zeroAtStart(c.text(QStringLiteral("BALCO")), moneyColumn(c, QStringLiteral("SALDO_INICIAL")));
                    });
    }

    // Final balances on the side opposite to the account's nature.
    bool first = true;
    m_db.select(invertedSql(s),
                params, [&](const fb::Cursor &c) {
                    if (first) {
                        out << QString() << QString()
                            << QStringLiteral("************ VALIDAÇÃO: 47.4.1 (INDICATIVO) ****************************")
                            << QStringLiteral("->AS CONTAS LISTADAS A SEGUIR POSSUEM SALDOS FINAIS INVERTIDOS EM RELAÇÃO "
                                              "A SUA NATUREZA! ")
                            << QString(72, QLatin1Char('*'));
                        first = false;
                    }
                    out << QStringLiteral("->CONTA ") + Q + c.text(QStringLiteral("BALCO")) + QLatin1Char('-')
                            + c.text(QStringLiteral("TITCO")).trimmed() + Q + QStringLiteral(" NATUREZA ->")
                            + c.text(QStringLiteral("D_C")).trimmed() + QStringLiteral(" SALDO FINAL:")
                            + fmt(moneyColumn(c, QStringLiteral("SALDO_FINAL")))
                        << QString(74, QLatin1Char('-'));
                });
    if (!first) {
        out << QStringLiteral("SOLUÇÃO: IMPRIMA O RAZÃO DE CADA UMA DAS CONTAS E VERIFIQUE SE A CONTA POSSUÍ SALDO "
                              "INICIAL E SE OS SEUS LANÇAMENTOS ESTÃO CORRETOS!")
            << QStringLiteral(" ");
        alerta = true;
    }
    r.found = erro || alerta;
    return r;
}

QString InconsistencyChecks::entityCondition(int mes, int tipo, const QString &entidade, fb::Params &params)
{
    params.insert(QStringLiteral("MES"), mes);
    if (tipo == TrialBalance::Consolidado)
        return QStringLiteral(" AND A.UG= 0");
    if (tipo == TrialBalance::Isolado)
        return EMPRESA_MESMO_COD_AUDESP(QStringLiteral("A.UG"), entidade, params);
    return QString();
}

QList<InconsistencyChecks::Statement> InconsistencyChecks::statements(int mes, int tipo, const QString &entidade)
{
    QList<Statement> out;
    if (tipo == TrialBalance::Isolado && entidade.trimmed().isEmpty())
        return out;
    fb::Params params;
    const QString s = entityCondition(mes, tipo, entidade, params);
    out << Statement{QStringLiteral("SISTEMA COMPENSADO"), systemSumsSql("C", s), params}
        << Statement{QStringLiteral("SISTEMA ORCAMENTARIO"), systemSumsSql("O", s), params};
    if (mes == 1)
        out << Statement{QStringLiteral("JANEIRO ORCAMENTARIO"), januaryBudgetSql(s), params}
            << Statement{QStringLiteral("JANEIRO ABERTURA"), januaryOpeningSql(s), params};
    out << Statement{QStringLiteral("SALDOS INVERTIDOS"), invertedSql(s), params};
    return out;
}

} // namespace sigap
