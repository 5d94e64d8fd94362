#include "balance/trialbalance.h"

#include "base/win1252.h"
#include "data/database.h"
#include "data/fb.h"
#include "sigap/busyindicator.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QHash>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <optional>
#include <utility>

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

// The two grouped statements: the definition of the sums, kept as the reference that the one
// reading below agrees with row for row. Each is the union of the level-1 sums (accounts
// grouped by the N1 of the chart) and the sums of every account posted to; the constant NIVEL
// tells them apart (1 level-1, 2 posted account). Intermediate levels (N2, N3, ...) are not rolled up:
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

// Which postings are opening and which are movement. Closing periods: everything up to the
// closing date D is opening balance; the movement is the closing postings dated D.
struct PeriodBounds
{
    QDate aberturaAntes;  // opening: dated before this day
    QString aberturaIe;   // and of these kinds (" AND ..." on B.IE)
    QDate inicio;         // movement: dated from this day
    QDate fim;            // to this day
    QString movimentoIe;  // and of these kinds
};

PeriodBounds boundsFor(int mes, int ano, const QDate &encerramento)
{
    PeriodBounds b;
    b.aberturaIe = b.movimentoIe = QStringLiteral(" AND B.IE<32");
    if (mes <= 12) {
        periodDates(mes, ano, &b.inicio, &b.fim);
        b.aberturaAntes = b.inicio;
        return b;
    }
    b.aberturaAntes = encerramento.addDays(1);
    b.inicio = b.fim = encerramento;
    if (mes == 13) {
        b.movimentoIe = QStringLiteral(" AND (B.IE>=32 AND B.IE<=33)");
    } else {
        b.aberturaIe = QStringLiteral(" AND B.IE<=33");
        b.movimentoIe = QStringLiteral(" AND B.IE=34");
    }
    return b;
}

TrialBalance::GroupedStatements statementsFor(const Scope &scope, const PeriodBounds &b)
{
    TrialBalance::GroupedStatements st;
    st.opening = openingSql(scope, b.aberturaIe);
    st.openingParams = scope.params;
    st.openingParams.insert(QStringLiteral("INICIO"), b.aberturaAntes);
    st.movement = movementSql(scope, b.movimentoIe);
    st.movementParams = scope.params;
    st.movementParams.insert(QStringLiteral("INICIO"), b.inicio);
    st.movementParams.insert(QStringLiteral("FIM"), b.fim);
    return st;
}

// The postings of both statements in one reading: those of the scope, each with its part
// (PARTE 0 opening, 1 movement, null neither). The part is decided by the statements' own
// conditions, evaluated by the database, so that a date, a kind or a null compares exactly as
// in the grouped statements whatever the columns' types (the two never overlap: movement
// starts where the opening ends, or, in the closing periods, takes other kinds of posting).
// Up to mid-year the date index narrows the reading; later it would keep out too few
// postings to pay for itself, and the table is read as stored.
struct OneReading
{
    QString postings;
    fb::Params params;
};

OneReading oneReadingFor(const Scope &scope, int mes, const PeriodBounds &b)
{
    OneReading r;
    r.params = scope.params;
    r.params.insert(QStringLiteral("ABERTURA"), b.aberturaAntes);
    r.params.insert(QStringLiteral("INICIO"), b.inicio);
    r.params.insert(QStringLiteral("FIM"), b.fim);
    QString where = scope.where;
    if (mes <= 6)
        where += QStringLiteral("B.DATAE<=:FIM AND ");
    where.chop(int(QStringLiteral(" AND ").size()));
    r.postings = QStringLiteral("SELECT B.BALCO") + scope.group
        + QStringLiteral(",CASE WHEN B.DATAE<:ABERTURA") + b.aberturaIe
        + QStringLiteral(" THEN 0 WHEN B.DATAE>=:INICIO AND B.DATAE<=:FIM") + b.movimentoIe
        + QStringLiteral(" THEN 1 END PARTE,B.DEBIT,B.CREDI FROM CONDIA_TCE B")
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return r;
}

// The sums of a group of postings as SUM() gives them: a sum stays null until a posting with
// a value is added.
struct Sums
{
    qint64 postings = 0;
    std::optional<Money> debit;
    std::optional<Money> credit;

    void add(const std::optional<Money> &d, const std::optional<Money> &c)
    {
        ++postings;
        addTo(debit, d);
        addTo(credit, c);
    }
    void add(const Sums &o)
    {
        postings += o.postings;
        addTo(debit, o.debit);
        addTo(credit, o.credit);
    }
    static void addTo(std::optional<Money> &sum, const std::optional<Money> &value)
    {
        if (value)
            sum = sum.value_or(Money()) + *value;
    }
};

// A group of the GROUP BY: an account (or level-1 account) and, when kept, the entity; a
// null account or entity is a group of its own.
struct GroupKey
{
    QString balco;
    bool balcoNull = false;
    qint64 ug = 0;
    bool ugNull = false;
    bool operator==(const GroupKey &o) const
    {
        return balcoNull == o.balcoNull && ugNull == o.ugNull && ug == o.ug && balco == o.balco;
    }
};
size_t qHash(const GroupKey &k, size_t seed = 0) { return qHashMulti(seed, k.balco, k.balcoNull, k.ug, k.ugNull); }

struct Group
{
    QVariant balco; // as the database returned it (the first one met)
    QVariant ug;
    Sums parte[2];  // opening, movement
};

class Groups
{
public:
    Group &at(const QVariant &balco, const QVariant &ug)
    {
        GroupKey key;
        key.balcoNull = balco.isNull();
        if (!key.balcoNull)
            key.balco = rightTrimmed(balco.toString());
        key.ugNull = ug.isNull();
        key.ug = ug.toLongLong();
        auto it = m_index.constFind(key);
        if (it == m_index.constEnd()) {
            m_groups.append(Group{balco, ug, {}});
            it = m_index.insert(key, int(m_groups.size()) - 1);
        }
        return m_groups[*it];
    }
    const QVector<Group> &groups() const { return m_groups; }

private:
    QVector<Group> m_groups;
    QHash<GroupKey, int> m_index;
};

std::optional<Money> moneyOrNull(const fb::Cursor &c, int column)
{
    if (c.isNull(column))
        return std::nullopt;
    return c.money(column);
}

TrialBalance::GroupedRow groupedRow(const Group &g, int nivel, const Sums &s, bool abertura)
{
    TrialBalance::GroupedRow r;
    r.BALCO = g.balco;
    r.UG = g.ug;
    r.NIVEL = nivel;
    r.CREDI = s.credit;
    r.DEBIT = s.debit;
    if (abertura && s.debit && s.credit)
        r.SALDO = *s.debit - *s.credit;
    return r;
}

// The order of the grouped statements' rows: UNION sorts them by every column in turn,
// nulls first, texts as the database's bytes padded with blanks. The rows are written in the
// order they come, and the table's readers without ORDER BY (the trial balance file) list
// them as written: the one reading hands them over in the same order.
int compareNullsFirst(bool aNull, bool bNull)
{
    return aNull == bNull ? 0 : (aNull ? -1 : 1);
}

int compareText(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return compareNullsFirst(a.isNull(), b.isNull());
    const QByteArray x = encode1252(a.toString());
    const QByteArray y = encode1252(b.toString());
    for (qsizetype i = 0, n = qMax(x.size(), y.size()); i < n; ++i) {
        const uchar cx = i < x.size() ? uchar(x.at(i)) : uchar(' ');
        const uchar cy = i < y.size() ? uchar(y.at(i)) : uchar(' ');
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return 0;
}

int compareMoney(const std::optional<Money> &a, const std::optional<Money> &b)
{
    if (!a || !b)
        return compareNullsFirst(!a, !b);
    return *a == *b ? 0 : (*a < *b ? -1 : 1);
}

bool unionOrder(const TrialBalance::GroupedRow &a, const TrialBalance::GroupedRow &b)
{
    if (const int c = compareText(a.BALCO, b.BALCO))
        return c < 0;
    if (a.UG.isNull() || b.UG.isNull()) {
        if (const int c = compareNullsFirst(a.UG.isNull(), b.UG.isNull()))
            return c < 0;
    } else if (a.UG.toLongLong() != b.UG.toLongLong()) {
        return a.UG.toLongLong() < b.UG.toLongLong();
    }
    for (const auto &[x, y] : {std::pair(&a.CREDI, &b.CREDI), std::pair(&a.DEBIT, &b.DEBIT), std::pair(&a.SALDO, &b.SALDO)})
        if (const int c = compareMoney(*x, *y))
            return c < 0;
    return a.NIVEL < b.NIVEL;
}

// U: the posting's entity for the kinds kept per entity (null when the posting has none), 0
// for the consolidated kind.
QVariant entityOf(const fb::Cursor &c, int column)
{
    if (column < 0)
        return 0;
    return c.isNull(column) ? QVariant() : QVariant(c.integer(column));
}

// The one reading: the postings summed per account (and entity), then the level-1 sums from
// the chart as the LEFT JOIN of the grouped statements gives them: a posting counts once per
// chart row of its account; the opening counts only accounts whose N1 is known, the movement
// groups the others under a null N1.
TrialBalance::GroupedRows readOnce(Database &db, const OneReading &reading, bool porEntidade)
{
    QMultiHash<QString, QVariant> n1Of; // account -> the N1 of each chart row
    db.select(QStringLiteral("SELECT BALCO,N1 FROM CONPLA_TCE"), {}, [&](const fb::Cursor &c) {
        if (!c.isNull(0))
            n1Of.insert(rightTrimmed(c.text(0)), c.isNull(1) ? QVariant() : QVariant(c.text(1)));
    });

    Groups accounts;
    const int ugCol = porEntidade ? 1 : -1;
    const int parteCol = porEntidade ? 2 : 1;
    db.select(reading.postings, reading.params, [&](const fb::Cursor &c) {
        if (c.isNull(parteCol))
            return;
        const int parte = int(c.integer(parteCol));
        const QVariant balco = c.isNull(0) ? QVariant() : QVariant(c.text(0));
        Group &g = accounts.at(balco, entityOf(c, ugCol));
        g.parte[parte].add(moneyOrNull(c, parteCol + 1), moneyOrNull(c, parteCol + 2));
    });

    Groups levelOne;
    for (const Group &g : accounts.groups()) {
        const QList<QVariant> n1s = g.balco.isNull() ? QList<QVariant>() : n1Of.values(rightTrimmed(g.balco.toString()));
        if (n1s.isEmpty()) {
            levelOne.at(QVariant(), g.ug).parte[1].add(g.parte[1]);
            continue;
        }
        for (const QVariant &n1 : n1s) {
            Group &l = levelOne.at(n1, g.ug);
            if (!n1.isNull())
                l.parte[0].add(g.parte[0]);
            l.parte[1].add(g.parte[1]);
        }
    }

    TrialBalance::GroupedRows out;
    const auto emit = [&](const Groups &groups, int nivel) {
        for (const Group &g : groups.groups()) {
            if (g.parte[0].postings > 0)
                out.opening << groupedRow(g, nivel, g.parte[0], true);
            if (g.parte[1].postings > 0)
                out.movement << groupedRow(g, nivel, g.parte[1], false);
        }
    };
    emit(levelOne, 1);
    emit(accounts, 2);
    std::sort(out.opening.begin(), out.opening.end(), unionOrder);
    std::sort(out.movement.begin(), out.movement.end(), unionOrder);
    return out;
}

// The two grouped statements' rows.
TrialBalance::GroupedRows readGrouped(Database &db, const TrialBalance::GroupedStatements &st, bool porEntidade)
{
    TrialBalance::GroupedRows out;
    const auto read = [&](const QString &sql, const fb::Params &params, bool abertura, QList<TrialBalance::GroupedRow> &rows) {
        db.select(sql, params, [&](const fb::Cursor &c) {
            TrialBalance::GroupedRow r;
            r.BALCO = c.isNull(0) ? QVariant() : QVariant(c.text(0));
            r.UG = entityOf(c, porEntidade ? 1 : -1);
            r.NIVEL = int(c.int64(QStringLiteral("NIVEL")));
            r.CREDI = moneyOrNull(c, c.indexOf(QStringLiteral("CREDI")));
            r.DEBIT = moneyOrNull(c, c.indexOf(QStringLiteral("DEBIT")));
            if (abertura)
                r.SALDO = moneyOrNull(c, c.indexOf(QStringLiteral("SALDO")));
            rows << r;
        });
    };
    read(st.opening, st.openingParams, true, out.opening);
    read(st.movement, st.movementParams, false, out.movement);
    return out;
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
void openingPass(WorkSet &work, const QList<TrialBalance::GroupedRow> &rows, int mes)
{
    work.startPass();
    for (const TrialBalance::GroupedRow &r : rows) {
        const QString balco = r.BALCO.toString();
        if (balco.isEmpty())
            continue;
        WorkRow *w = work.rowFor(balco, r.UG, r.NIVEL, mes);
        if (!w)
            continue;
        const Money saldo = r.SALDO.value_or(Money());
        w->row.SALDO_INICIAL = saldo;
        w->row.SALDO_FINAL = saldo;
        w->row.CREDI = Money();
        w->row.DEBIT = Money();
    }
}

// Movement pass: accounts without opening balance start at 0.
void movementPass(WorkSet &work, const QList<TrialBalance::GroupedRow> &rows, int mes)
{
    work.startPass();
    for (const TrialBalance::GroupedRow &r : rows) {
        const QString balco = r.BALCO.toString();
        if (balco.isEmpty())
            continue; // postings of accounts missing from the chart have no level-1 account
        WorkRow *w = work.rowFor(balco, r.UG, r.NIVEL, mes);
        if (!w)
            continue;
        w->row.CREDI = r.CREDI.value_or(Money());
        w->row.DEBIT = r.DEBIT.value_or(Money());
        w->row.SALDO_FINAL = w->row.SALDO_INICIAL + w->row.DEBIT - w->row.CREDI;
    }
}

// The period's bounds; for 13 and 14 they need the closing date: none without closing
// postings.
std::optional<PeriodBounds> periodBounds(Database &db, int mes, int ano)
{
    QDate encerramento;
    if (mes >= 13) {
        encerramento = closingPostingsDate(db, mes, ClosingDateFor::Computation);
        if (!encerramento.isValid())
            return std::nullopt;
    }
    return boundsFor(mes, ano, encerramento);
}

Scope checkedScope(int mes, int tipo, const QString &entidade, bool todasMesmoCod, int codAudesp)
{
    if (mes < TrialBalance::kFirstPeriod || mes > TrialBalance::kLastPeriod)
        throw BalanceError(QStringLiteral("Período inválido: %1.").arg(mes));
    return scopeFor(mes, tipo, entidade, todasMesmoCod, codAudesp);
}

// What the sums of a period are read with, asked for apart from the computation: none when a
// closing period has no closing postings.
struct Request
{
    Scope scope;
    PeriodBounds bounds;
};
std::optional<Request> request(Database &db, int mes, int tipo, const QString &entidade, bool todasMesmoCod,
                               int codAudesp)
{
    Scope scope = checkedScope(mes, tipo, entidade, todasMesmoCod, codAudesp);
    const std::optional<PeriodBounds> bounds = periodBounds(db, mes, db.exercicio());
    if (!bounds)
        return std::nullopt;
    return Request{std::move(scope), *bounds};
}

TrialBalance::GroupedRows readSums(Database &db, const Scope &scope, int mes, const PeriodBounds &bounds,
                                   TrialBalance::Reading how)
{
    const bool porEntidade = !scope.group.isEmpty();
    if (how == TrialBalance::Reading::Grouped)
        return readGrouped(db, statementsFor(scope, bounds), porEntidade);
    return readOnce(db, oneReadingFor(scope, mes, bounds), porEntidade);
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
    // Unusable arguments are refused before any transaction is started.
    checkedScope(mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);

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
    const std::optional<PeriodBounds> bounds = periodBounds(m_db, mes, ano);
    if (!bounds) {
        m_messages.warning(QStringLiteral("Atenção"), mes == 13 ? kSemEncerramento : kSemFinalizacao);
        return false;
    }
    const GroupedRows sums = readSums(m_db, scope, mes, *bounds, reading);

    // The period's rows of the scope make way for the new ones (within this transaction).
    m_db.execute(QStringLiteral("DELETE FROM CONPLA_TCE_MES WHERE MES=:MES AND ") + scope.rowsCondition,
                 scope.params);

    WorkSet work;
    fb::Attachment &attachment = m_db.attachment();
    openingPass(work, sums.opening, mes);
    writePass(attachment, transaction, work.rows());
    movementPass(work, sums.movement, mes);
    writePass(attachment, transaction, work.rows());
    return true;
}

bool TrialBalance::groupedStatements(int mes, int tipo, const QString &entidade, GroupedStatements &out) const
{
    const std::optional<Request> r = request(m_db, mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);
    if (r)
        out = statementsFor(r->scope, r->bounds);
    return r.has_value();
}

bool TrialBalance::groupedRows(int mes, int tipo, const QString &entidade, Reading how, GroupedRows &out) const
{
    const std::optional<Request> r = request(m_db, mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);
    if (r)
        out = readSums(m_db, r->scope, mes, r->bounds, how);
    return r.has_value();
}

bool TrialBalance::GroupedRow::operator==(const GroupedRow &o) const
{
    const auto same = [](const QVariant &a, const QVariant &b) {
        return a.isNull() == b.isNull() && a.toString() == b.toString();
    };
    return same(BALCO, o.BALCO) && same(UG, o.UG) && NIVEL == o.NIVEL && CREDI == o.CREDI && DEBIT == o.DEBIT
        && SALDO == o.SALDO;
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
