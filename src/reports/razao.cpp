/*
 * Turns a typed ledger filter into two parameterised queries over CONDIA_TCE joined with
 * CONPLA_TCE, and walks their results into ledger rows. The constructor normalises and checks the
 * filter once. conditions() then builds the WHERE tail that both queries share, so the opening
 * balances and the postings follow the same account, entity and link restrictions. abrir() must
 * run before proximo(): it loads every account's opening balance into a hash, then opens a cursor
 * on the postings in a transaction of its own, which proximo() commits after the last row.
 * percorrer() and lancamentos() wrap that pair of calls.
 */
#include "reports/razao.h"

#include "data/database.h"
#include "sigap/valuehelpers.h"

#include <QHash>

namespace sigap {

namespace {

// A date field left blank holds only the mask's separators.
bool blankDate(const QString &text)
{
    // Any character other than '/', '_' or whitespace means something was typed; an empty string
    // and "  /  /    " both count as blank.
    for (const QChar c : text)
        if (c != QLatin1Char('/') && c != QLatin1Char('_') && !c.isSpace())
            return false;
    return true;
}

// Tries the zero-padded form "05/03/2026" first, then the unpadded "5/3/2026"; which names the
// field in the message of the ValueError thrown when neither parses.
QDate parseDate(const QString &text, const QString &which)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw ValueError(QStringLiteral("%1 inválida: \"%2\". Informe a data no formato dd/mm/aaaa.").arg(which, t));
    return d;
}

} // namespace

QString letraSaldo(Money saldo)
{
    // Zero is not below Money(), so it gets "D": -10,00 gives "C", while 0,00 and 10,00 give "D".
    return saldo < Money() ? QStringLiteral("C") : QStringLiteral("D");
}

Razao::Razao(Database &db, const RazaoFiltro &filtro) : m_db(db)
{
    // The mask's dots and placeholder underscores are stripped before the digit check, so
    // "1.1.1.1.1.01.__" becomes "1111101"; an empty or all-mask account leaves m_conta empty and
    // adds no account condition.
    QString conta = filtro.conta;
    conta.remove(QLatin1Char('.'));
    conta.remove(QLatin1Char('_'));
    conta = conta.trimmed();
    for (const QChar c : conta)
        if (!c.isDigit())
            throw ValueError(QStringLiteral("Conta inválida: \"%1\". Informe o código da conta com dígitos (os pontos "
                                            "da máscara são opcionais).")
                                 .arg(filtro.conta.trimmed()));
    m_conta = conta;

    // A blank entity leaves m_temEntidade false and m_entidade 0, so conditions() adds no UG test;
    // "12a" fails toInt and throws.
    const QString entidade = filtro.entidade.trimmed();
    if (!entidade.isEmpty()) {
        bool ok = false;
        m_entidade = entidade.toInt(&ok);
        if (!ok)
            throw ValueError(QStringLiteral("Entidade inválida: \"%1\". Informe o código numérico da entidade.")
                                 .arg(entidade));
        m_temEntidade = true;
    }
    if (!blankDate(filtro.de))
        m_de = parseDate(filtro.de, QStringLiteral("Data inicial"));
    if (!blankDate(filtro.ate))
        m_ate = parseDate(filtro.ate, QStringLiteral("Data final"));
    // The link patterns are kept as typed, wildcards included, for the LIKE tests in conditions().
    m_vingrupo = filtro.vingrupo.trimmed();
    m_vincodigo = filtro.vincodigo.trimmed();
}

// Typed texts are compared as long texts: a value longer than the column finds nothing
// instead of failing with the engine's truncation error.
QString Razao::conditions(bool opening, fb::Params &params) const
{
    // params is filled in step with sql: each placeholder appended here gets its value inserted
    // under the same name.
    QString sql;
    if (!m_conta.isEmpty()) {
        sql += QStringLiteral(" AND condia_tce.balco=CAST(:BALCO AS VARCHAR(255))");
        params.insert(QStringLiteral("BALCO"), m_conta);
    }
    if (m_temEntidade) {
        sql += QStringLiteral(" AND condia_tce.UG=:UG");
        params.insert(QStringLiteral("UG"), m_entidade);
    }
    // The opening variant selects the rows summed into the opening balance; m_ate plays no part
    // there.
    if (opening) {
        // Before the period; with no start, the postings without a date (the opening entries).
        if (m_de.isValid()) {
            sql += QStringLiteral(" AND condia_tce.DATAE<:DE");
            params.insert(QStringLiteral("DE"), m_de);
        } else {
            sql += QStringLiteral(" AND condia_tce.DATAE IS NULL");
        }
    } else {
        if (m_de.isValid()) {
            sql += QStringLiteral(" AND condia_tce.DATAE>=:DE");
            params.insert(QStringLiteral("DE"), m_de);
        }
        if (m_ate.isValid()) {
            sql += QStringLiteral(" AND condia_tce.DATAE<=:ATE");
            params.insert(QStringLiteral("ATE"), m_ate);
        }
        // With neither date the undated postings are already the opening balance: listing
        // them again would count their amounts twice in the running balance.
        if (!m_de.isValid() && !m_ate.isValid())
            sql += QStringLiteral(" AND condia_tce.DATAE IS NOT NULL");
    }
    if (!m_vingrupo.isEmpty()) {
        sql += QStringLiteral(" AND condia_tce.VINGRUPO LIKE CAST(:VINGRUPO AS VARCHAR(255))");
        params.insert(QStringLiteral("VINGRUPO"), m_vingrupo);
    }
    if (!m_vincodigo.isEmpty()) {
        sql += QStringLiteral(" AND condia_tce.VINCODIGO LIKE CAST(:VINCODIGO AS VARCHAR(255))");
        params.insert(QStringLiteral("VINCODIGO"), m_vincodigo);
    }
    return sql;
}

Razao::Consulta Razao::saldosAnteriores() const
{
    Consulta c;
    // The join with CONPLA_TCE keeps only postings whose account is in the chart, as
    // lancamentosSql() does, so both queries cover the same rows; an account whose amounts are all
    // NULL sums to NULL, which abrir() reads as zero.
    c.sql = QStringLiteral("select CONDIA_TCE.BALCO,SUM(condia_tce.DEBIT)-SUM(CONDIA_TCE.CREDI) SALDO_ANTERIOR "
                           "from condia_tce inner join conpla_tce on conpla_tce.balco=condia_tce.balco "
                           "where not condia_tce.balco is null")
            + conditions(true, c.params)
            + QStringLiteral(" GROUP BY CONDIA_TCE.BALCO order by condia_tce.balco");
    return c;
}

Razao::Consulta Razao::lancamentosSql() const
{
    Consulta c;
    // Ordering by account first is what proximo() relies on to restart the running balance at each
    // change of account.
    c.sql = QStringLiteral("select condia_tce.balco,condia_tce.UG,conpla_tce.d_c tipo,conpla_tce.titco,"
                           "condia_tce.DATAE,condia_tce.DISCRI,condia_tce.DEBIT,condia_tce.CREDI "
                           "from condia_tce inner join conpla_tce on conpla_tce.balco=condia_tce.balco "
                           "where not condia_tce.balco is null")
            + conditions(false, c.params)
            + QStringLiteral(" order by condia_tce.balco,condia_tce.UG,datae");
    return c;
}

void Razao::abrir()
{
    // Clearing the hash lets abrir() be called again on the same object for a fresh pass; any
    // cursor and statement left from an earlier pass are dropped, cursor first, before the new
    // transaction begins.
    m_anteriores.clear();
    const Consulta saldos = saldosAnteriores();
    // An account with no row here (no postings before the period) later reads the hash's default
    // Money(), that is zero.
    m_db.select(saldos.sql, saldos.params, [&](const fb::Cursor &c) {
        m_anteriores.insert(c.text(0), c.isNull(1) ? Money() : c.money(1));
    });
    const Consulta lanc = lancamentosSql();
    m_cursor = fb::Cursor();
    m_statement.reset();
    m_transaction = m_db.begin();
    m_statement.emplace(m_db.attachment(), m_transaction, lanc.sql);
    m_statement->bindAll(lanc.params);
    m_cursor = m_statement->open();
    // Resetting m_atual zeroes registro, so the numbering restarts at 1 on each pass.
    m_atual = RazaoLancamento();
    m_saldo = Money();
    m_primeira = true;
    m_aberto = true;
}

bool Razao::proximo(RazaoLancamento &lancamento)
{
    // Before abrir() or after the last row, proximo() returns false without touching the cursor.
    if (!m_aberto)
        return false;
    // At the end of the rows the cursor and statement are released and the read transaction
    // committed, so a further call returns false at the check above.
    if (!m_cursor.next()) {
        m_cursor.close();
        m_statement.reset();
        m_transaction.commit();
        m_aberto = false;
        return false;
    }
    const fb::Cursor &c = m_cursor;
    RazaoLancamento &l = m_atual;
    // The previous row's account is taken before m_atual is overwritten, so a change of account
    // can be detected.
    const QString contaAnterior = l.BALCO;
    l.BALCO = c.text(0);
    l.UG = c.integer(1);
    l.TIPO = c.text(2);
    l.TITCO = c.text(3);
    l.DATAE = c.isNull(4) ? QDate() : c.date(4);
    l.DISCRI = c.text(5);
    l.DEBIT = c.money(6);
    l.CREDI = c.money(7);
    // The balance runs through an account's UGs one after the other (the postings come
    // ordered by account, UG and date) and starts again at the next account's opening.
    if (m_primeira || l.BALCO != contaAnterior) {
        m_saldo = m_anteriores.value(l.BALCO);
        l.SALDO_ANTERIOR = m_saldo;
        l.D_C_ANTERIOR = letraSaldo(m_saldo);
        l.SOMADEBIT = Money();
        l.SOMACREDI = Money();
        m_primeira = false;
    }
    // Example: with an opening balance of 100,00, a credit of 150,00 gives -50,00 and "C"; a
    // following debit of 30,00 gives -20,00, still "C".
    m_saldo += l.DEBIT - l.CREDI;
    l.SALDO = m_saldo;
    l.D_C = letraSaldo(m_saldo);
    // The sums accumulate in m_atual across an account's rows and restart only with the next
    // account; registro is never reset by account.
    l.SOMADEBIT += l.DEBIT;
    l.SOMACREDI += l.CREDI;
    ++l.registro;
    // The caller gets a copy, and m_atual keeps the running state for the next call.
    lancamento = l;
    return true;
}

void Razao::percorrer(const std::function<void(const RazaoLancamento &)> &onRow)
{
    // A ValueError or fb::Error from abrir() or proximo() propagates out of this call.
    abrir();
    RazaoLancamento l;
    while (proximo(l))
        onRow(l);
}

QList<RazaoLancamento> Razao::lancamentos()
{
    QList<RazaoLancamento> out;
    // Holds every posting in memory; percorrer() is the streaming form for large ledgers.
    percorrer([&](const RazaoLancamento &l) { out.append(l); });
    return out;
}

} // namespace sigap
