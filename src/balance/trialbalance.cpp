#include "balance/trialbalance.h"

#include "data/database.h"
#include "data/fb.h"
#include "sigap/busyindicator.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QHash>
#include <QVariant>
#include <QVector>

#include <optional>

namespace sigap {

namespace {

const QString kPlanoDesatualizadoTitulo =
    QStringLiteral("Calculo cancelado! Plano de contas desatualizado!");
const QString kPlanoDesatualizado = QStringLiteral(
    "É necessário atualizar o plano de contas! Entre no módulo de prestação de contas Audesp, "
    "no menu plano de contas, opção atualizar plano, e efetue a atualização! ");
const QString kSemEncerramento = QStringLiteral(
    "Não foi encontrado nenhum lançamento de encerramento! Portanto não será possível calcular "
    "o balancete!");
const QString kSemFinalizacao = QStringLiteral(
    "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular "
    "o balancete!");

// Which rows of CONPLA_TCE_MES a run replaces and which postings it reads. Values are bound
// (:MES, :UG, :CODAUDESP), never spliced into the statements.
struct Scope
{
    QString rowsCondition; // on CONPLA_TCE_MES, after "MES=:MES AND "
    QString where;         // on the postings B, placed right after WHERE (ends in "AND ")
    QString group;         // ",B.UG" when rows are kept per entity, empty when consolidated
    fb::Params params;
};

Scope scopeFor(int mes, int tipo, const QString &entidade, bool todasMesmoCod, int codAudesp)
{
    Scope s;
    s.params.insert(QStringLiteral("MES"), mes);
    switch (tipo) {
    case TrialBalance::Conjunto:
        s.rowsCondition = QStringLiteral("UG<>0");
        s.group = QStringLiteral(",B.UG");
        break;
    case TrialBalance::Consolidado:
        s.rowsCondition = QStringLiteral("UG=0");
        break;
    case TrialBalance::Isolado:
        s.group = QStringLiteral(",B.UG");
        s.rowsCondition = isolatedScope(QStringLiteral("CONPLA_TCE_MES.UG"), todasMesmoCod, codAudesp, entidade, s.params);
        s.where = isolatedScope(QStringLiteral("B.UG"), todasMesmoCod, codAudesp, entidade, s.params)
            + QStringLiteral(" AND ");
        break;
    default:
        throw BalanceError(QStringLiteral("Tipo de balancete inválido: %1.").arg(tipo));
    }
    return s;
}

// The two grouped statements. Each is the union of the level-1 sums (accounts grouped by the
// N1 of the chart) and the sums of every account posted to; the constant NIVEL tells them
// apart (1 level-1, 2 posted account). Intermediate levels (N2, N3, ...) are not rolled up:
// the table holds the level-1 rows and the rows of the accounts posted to, and its readers
// add up analytic accounts only.
QString openingSql(const Scope &s, const QString &ieFilter)
{
    const QString &g = s.group;
    return QStringLiteral("SELECT A.N1 BALCO") + g
        + QStringLiteral(",SUM(B.CREDI) CREDI,SUM(B.DEBIT) DEBIT,SUM(B.DEBIT)-SUM(B.CREDI) SALDO,"
                         "1 NIVEL FROM CONDIA_TCE B LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO WHERE ")
        + s.where + QStringLiteral("B.DATAE<:INICIO AND A.N1 IS NOT NULL") + ieFilter
        + QStringLiteral(" GROUP BY A.N1") + g
        + QStringLiteral("\nUNION SELECT B.BALCO") + g
        + QStringLiteral(",SUM(B.CREDI),SUM(B.DEBIT),SUM(B.DEBIT)-SUM(B.CREDI),2 FROM CONDIA_TCE B WHERE ")
        + s.where + QStringLiteral("B.DATAE<:INICIO") + ieFilter
        + QStringLiteral(" GROUP BY B.BALCO") + g;
}

QString movementSql(const Scope &s, const QString &ieFilter)
{
    const QString &g = s.group;
    return QStringLiteral("SELECT A.N1 BALCO") + g
        + QStringLiteral(",SUM(B.CREDI) CREDI,SUM(B.DEBIT) DEBIT,1 NIVEL FROM CONDIA_TCE B "
                         "LEFT JOIN CONPLA_TCE A ON B.BALCO=A.BALCO WHERE ")
        + s.where + QStringLiteral("B.DATAE>=:INICIO AND B.DATAE<=:FIM") + ieFilter
        + QStringLiteral(" GROUP BY A.N1") + g
        + QStringLiteral("\nUNION SELECT B.BALCO") + g
        + QStringLiteral(",SUM(B.CREDI),SUM(B.DEBIT),2 FROM CONDIA_TCE B WHERE ")
        + s.where + QStringLiteral("B.DATAE>=:INICIO AND B.DATAE<=:FIM") + ieFilter
        + QStringLiteral(" GROUP BY B.BALCO") + g;
}

// Period bounds and posting kinds of both statements. Closing periods: everything up to the
// closing date D is opening balance; the movement is the closing postings dated D.
TrialBalance::GroupedStatements statementsFor(const Scope &scope, int mes, int ano, const QDate &encerramento)
{
    QDate inicio;
    QDate fim;
    QString ieFilter = QStringLiteral(" AND B.IE<32");
    if (mes <= 12) {
        periodDates(mes, ano, &inicio, &fim);
    } else {
        inicio = fim = encerramento.addDays(1);
        ieFilter = mes == 13 ? QStringLiteral(" AND B.IE<32") : QStringLiteral(" AND B.IE<=33");
    }
    TrialBalance::GroupedStatements st;
    st.opening = openingSql(scope, ieFilter);
    st.openingParams = scope.params;
    st.openingParams.insert(QStringLiteral("INICIO"), inicio);

    if (mes >= 13) {
        inicio = fim = encerramento;
        ieFilter = mes == 13 ? QStringLiteral(" AND (B.IE>=32 AND B.IE<=33)") : QStringLiteral(" AND B.IE=34");
    }
    st.movement = movementSql(scope, ieFilter);
    st.movementParams = scope.params;
    st.movementParams.insert(QStringLiteral("INICIO"), inicio);
    st.movementParams.insert(QStringLiteral("FIM"), fim);
    return st;
}

// The period's rows in memory, located through BALCO + UG.
struct WorkRow
{
    BalanceRow row;
    bool ugNull = false;   // a posting without entity: the row cannot be stored
    bool stored = false;   // the row was inserted by the opening pass
    bool dirty = false;    // changed in the current pass
    int levelInPass = 0;   // NIVEL of the result row that set it in the current pass
};

class WorkSet
{
public:
    // The row for (BALCO, UG), created when new. Returns nullptr when a level-1 total has
    // already set the row in this pass: an account that is a level-1 account and is also
    // posted to directly keeps the level-1 total, which includes its own postings.
    WorkRow *rowFor(const QString &balco, const QVariant &ug, int nivel, int mes)
    {
        const QString key = balco + QLatin1Char('\x1f') + (ug.isNull() ? QStringLiteral("-") : ug.toString());
        auto it = m_index.constFind(key);
        if (it == m_index.constEnd()) {
            WorkRow w;
            w.row.MES = mes;
            w.row.UG = ug.toInt();
            w.ugNull = ug.isNull();
            w.row.BALCO = balco;
            m_rows.append(w);
            it = m_index.insert(key, int(m_rows.size()) - 1);
        }
        WorkRow &w = m_rows[*it];
        if (w.dirty && w.levelInPass == 1 && nivel != 1)
            return nullptr;
        w.dirty = true;
        w.levelInPass = nivel;
        return &w;
    }

    QVector<WorkRow> &rows() { return m_rows; }

    void startPass()
    {
        for (auto &w : m_rows) {
            w.dirty = false;
            w.levelInPass = 0;
        }
    }

private:
    QVector<WorkRow> m_rows;
    QHash<QString, int> m_index;
};

// U: the posting's entity for the kinds kept per entity (null when the posting has none), 0
// for the consolidated kind.
QVariant entityOf(const fb::Cursor &c, bool porEntidade)
{
    if (!porEntidade)
        return 0;
    const int col = c.indexOf(QStringLiteral("UG"));
    return c.isNull(col) ? QVariant() : QVariant(c.integer(col));
}

fb::Params rowParams(const WorkRow &w)
{
    const BalanceRow &r = w.row;
    fb::Params p;
    p.insert(QStringLiteral("MES"), r.MES);
    p.insert(QStringLiteral("UG"), r.UG);
    p.insert(QStringLiteral("BALCO"), r.BALCO);
    p.insert(QStringLiteral("SALDO_INICIAL"), r.SALDO_INICIAL.toDouble());
    p.insert(QStringLiteral("DEBIT"), r.DEBIT.toDouble());
    p.insert(QStringLiteral("CREDI"), r.CREDI.toDouble());
    p.insert(QStringLiteral("SALDO_FINAL"), r.SALDO_FINAL.toDouble());
    return p;
}

QString rowName(const BalanceRow &r)
{
    return QStringLiteral("a conta %1 da entidade %2 (período %3)").arg(r.BALCO).arg(r.UG).arg(r.MES);
}

// Writes the rows a pass has set: the opening pass inserts them (the period's rows of the
// scope are gone), the movement pass updates those it inserted and inserts the others. Every
// write must change exactly one row; anything else fails the whole computation.
void writePass(fb::Attachment &attachment, fb::Transaction &transaction, QVector<WorkRow> &rows)
{
    std::optional<fb::Statement> insert;
    std::optional<fb::Statement> update;
    for (WorkRow &w : rows) {
        if (!w.dirty)
            continue;
        if (w.ugNull)
            throw BalanceError(QStringLiteral("Há lançamentos sem entidade (UG vazia) na conta %1: o balancete não "
                                              "pode ser gravado. Nada foi alterado.")
                                   .arg(w.row.BALCO));
        try {
            fb::Statement *statement = nullptr;
            if (w.stored) {
                if (!update)
                    update.emplace(attachment, transaction, QStringLiteral(
                        "UPDATE CONPLA_TCE_MES SET SALDO_INICIAL=:SALDO_INICIAL,DEBIT=:DEBIT,"
                        "CREDI=:CREDI,SALDO_FINAL=:SALDO_FINAL "
                        "WHERE MES=:MES AND UG=:UG AND BALCO=:BALCO"));
                statement = &*update;
            } else {
                if (!insert)
                    insert.emplace(attachment, transaction, QStringLiteral(
                        "INSERT INTO CONPLA_TCE_MES (MES,UG,BALCO,SALDO_INICIAL,DEBIT,CREDI,"
                        "SALDO_FINAL) VALUES (:MES,:UG,:BALCO,:SALDO_INICIAL,:DEBIT,:CREDI,"
                        ":SALDO_FINAL)"));
                statement = &*insert;
            }
            statement->bindAll(rowParams(w));
            statement->execute();
            if (statement->affectedRows() != 1)
                throw BalanceError(QStringLiteral("Não foi possível gravar %1 no balancete: a linha não foi "
                                                  "encontrada. Nada foi alterado.")
                                       .arg(rowName(w.row)));
            w.stored = true;
        } catch (const fb::ConflictError &) {
            throw;
        } catch (const fb::Error &e) {
            throw BalanceError(QStringLiteral("Não foi possível gravar %1 no balancete. Nada foi alterado.\n"
                                              "(Detalhe do banco de dados: %2)")
                                   .arg(rowName(w.row), e.message()));
        }
    }
}

// Opening pass: each row's opening balance, its final balance the same until the movement.
void openingPass(WorkSet &work, const TrialBalance::GroupedStatements &statements, bool porEntidade, int mes,
                 Database &db)
{
    work.startPass();
    db.select(statements.opening, statements.openingParams, [&](const fb::Cursor &c) {
        const QString balco = c.text(QStringLiteral("BALCO"));
        if (balco.isEmpty())
            return;
        const QVariant ug = entityOf(c, porEntidade);
        WorkRow *w = work.rowFor(balco, ug, int(c.int64(QStringLiteral("NIVEL"))), mes);
        if (!w)
            return;
        const Money saldo = c.money(QStringLiteral("SALDO"));
        w->row.SALDO_INICIAL = saldo;
        w->row.SALDO_FINAL = saldo;
        w->row.CREDI = Money();
        w->row.DEBIT = Money();
    });
}

// Movement pass: accounts without opening balance start at 0.
void movementPass(WorkSet &work, const TrialBalance::GroupedStatements &statements, bool porEntidade, int mes,
                  Database &db)
{
    work.startPass();
    db.select(statements.movement, statements.movementParams, [&](const fb::Cursor &c) {
        const QString balco = c.text(QStringLiteral("BALCO"));
        if (balco.isEmpty())
            return; // postings of accounts missing from the chart have no level-1 account
        const QVariant ug = entityOf(c, porEntidade);
        WorkRow *w = work.rowFor(balco, ug, int(c.int64(QStringLiteral("NIVEL"))), mes);
        if (!w)
            return;
        w->row.CREDI = c.money(QStringLiteral("CREDI"));
        w->row.DEBIT = c.money(QStringLiteral("DEBIT"));
        w->row.SALDO_FINAL = w->row.SALDO_INICIAL + w->row.DEBIT - w->row.CREDI;
    });
}

} // namespace

int entityNumber(const QString &entidade)
{
    bool ok = false;
    const int n = entidade.trimmed().toInt(&ok);
    if (!ok)
        throw BalanceError(QStringLiteral("Código de entidade inválido: \"%1\". Informe o código numérico da entidade.")
                               .arg(entidade.trimmed()));
    return n;
}

QString isolatedScope(const QString &column, bool todasMesmoCod, int codAudesp, const QString &entidade,
                      fb::Params &params)
{
    if (todasMesmoCod) {
        params.insert(QStringLiteral("CODAUDESP"), codAudesp);
        return QStringLiteral("EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = %1 AND "
                              "Z.CODAUDESP = :CODAUDESP)")
            .arg(column);
    }
    params.insert(QStringLiteral("UG"), entityNumber(entidade));
    return column + QStringLiteral("=:UG");
}

void periodDates(int mes, int ano, QDate *inicio, QDate *fim)
{
    if (mes == 0) {
        *inicio = *fim = QDate(ano, 1, 1);
        return;
    }
    *inicio = QDate(ano, mes, mes == 1 ? 2 : 1);
    *fim = QDate(ano, mes, DIAS_NO_MES(mes, ano));
}

QDate closingPostingsDate(Database &db, int mes, ClosingDateFor use)
{
    const QString sql = use == ClosingDateFor::Ledger && mes == 13
        ? QStringLiteral("SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE (IE>=32 AND IE<=34)")
        : QStringLiteral("SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE IE=34");
    const QList<QVariantMap> d = db.rows(sql);
    return d.isEmpty() ? QDate() : d.first().value(QStringLiteral("DATAE")).toDate();
}

TrialBalance::TrialBalance(Database &db, Messages &messages, BusyIndicator *busy)
    : m_db(db), m_messages(messages), m_busy(busy)
{
}

QStringList TrialBalance::periodLabels()
{
    return {QStringLiteral("Saldo Abertura"), QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"),
            QStringLiteral("Março"), QStringLiteral("Abril"), QStringLiteral("Maio"),
            QStringLiteral("Junho"), QStringLiteral("Julho"), QStringLiteral("Agosto"),
            QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"),
            QStringLiteral("Dezembro"), QStringLiteral("13º Mês - Encerramento Parcial"),
            QStringLiteral("14º Mês - Encerramento Final")};
}

QStringList TrialBalance::kindLabels()
{
    return {QStringLiteral("BALANCETE-ISOLADO"), QStringLiteral("BALANCETE-CONJUNTO"),
            QStringLiteral("BALANCETE-CONSOLIDADO")};
}

fb::TransactionOptions TrialBalance::workOptions()
{
    fb::TransactionOptions options;
    options.protectedWrite = QStringList{QStringLiteral("CONPLA_TCE_MES")};
    return options;
}

QString TrialBalance::operationName() { return QStringLiteral("o recálculo do balancete"); }

bool TrialBalance::CALCULA_BALANCETE(int mes, int tipo, const QString &entidade)
{
    if (mes < kFirstPeriod || mes > kLastPeriod)
        throw BalanceError(QStringLiteral("Período inválido: %1.").arg(mes));
    // Unusable arguments are refused before any transaction is started.
    scopeFor(mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);

    BusyGuard busy(m_busy, QStringLiteral("Calculando..."));
    return guardConflicts(operationName(), [&] {
        Database::Work work(m_db, workOptions());
        if (!compute(mes, tipo, entidade, work.transaction()))
            return false;
        work.commit();
        return true;
    });
}

bool TrialBalance::compute(int mes, int tipo, const QString &entidade, fb::Transaction &transaction)
{
    const Scope scope = scopeFor(mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);
    const int ano = m_db.exercicio();

    // Every account of the chart must know its level-1 account.
    const QList<QVariantMap> semN1 =
        m_db.rows(QStringLiteral("select COUNT(BALCO) QUANTOS from conpla_tce WHERE N1 IS NULL"));
    if (!semN1.isEmpty() && semN1.first().value(QStringLiteral("QUANTOS")).toLongLong() >= 1) {
        m_messages.warning(kPlanoDesatualizadoTitulo, kPlanoDesatualizado);
        return false;
    }
    // The closing periods need the closing date; without one nothing is changed.
    QDate encerramento;
    if (mes >= 13) {
        encerramento = closingPostingsDate(m_db, mes, ClosingDateFor::Computation);
        if (!encerramento.isValid()) {
            m_messages.warning(QStringLiteral("Atenção"), mes == 13 ? kSemEncerramento : kSemFinalizacao);
            return false;
        }
    }
    const GroupedStatements statements = statementsFor(scope, mes, ano, encerramento);

    // The period's rows of the scope make way for the new ones (within this transaction).
    m_db.execute(QStringLiteral("DELETE FROM CONPLA_TCE_MES WHERE MES=:MES AND ") + scope.rowsCondition,
                 scope.params);

    const bool porEntidade = !scope.group.isEmpty();
    WorkSet work;
    fb::Attachment &attachment = m_db.attachment();
    openingPass(work, statements, porEntidade, mes, m_db);
    writePass(attachment, transaction, work.rows());
    movementPass(work, statements, porEntidade, mes, m_db);
    writePass(attachment, transaction, work.rows());
    return true;
}

bool TrialBalance::groupedStatements(int mes, int tipo, const QString &entidade, GroupedStatements &out) const
{
    if (mes < kFirstPeriod || mes > kLastPeriod)
        throw BalanceError(QStringLiteral("Período inválido: %1.").arg(mes));
    const Scope scope = scopeFor(mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);
    const int ano = m_db.exercicio();
    QDate encerramento;
    if (mes >= 13) {
        encerramento = closingPostingsDate(m_db, mes, ClosingDateFor::Computation);
        if (!encerramento.isValid())
            return false;
    }
    out = statementsFor(scope, mes, ano, encerramento);
    return true;
}

QList<BalanceRow> TrialBalance::storedRows(int mes, int tipo, const QString &entidade) const
{
    const Scope scope = scopeFor(mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);
    QList<BalanceRow> out;
    m_db.select(QStringLiteral("SELECT MES,UG,BALCO,SALDO_INICIAL,DEBIT,CREDI,SALDO_FINAL "
                               "FROM CONPLA_TCE_MES WHERE MES=:MES AND ")
                    + scope.rowsCondition + QStringLiteral(" ORDER BY UG,BALCO"),
                scope.params, [&](const fb::Cursor &c) {
                    BalanceRow r;
                    r.MES = int(c.int64(QStringLiteral("MES")));
                    r.UG = int(c.int64(QStringLiteral("UG")));
                    r.BALCO = c.text(QStringLiteral("BALCO"));
                    r.SALDO_INICIAL = c.money(QStringLiteral("SALDO_INICIAL"));
                    r.DEBIT = c.money(QStringLiteral("DEBIT"));
                    r.CREDI = c.money(QStringLiteral("CREDI"));
                    r.SALDO_FINAL = c.money(QStringLiteral("SALDO_FINAL"));
                    out.append(r);
                });
    return out;
}

} // namespace sigap
