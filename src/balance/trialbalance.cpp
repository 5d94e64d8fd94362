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
        if (todasMesmoCod) {
            s.rowsCondition = QStringLiteral(
                "EXISTS (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = "
                "CONPLA_TCE_MES.UG AND TABEMPRESA.CODAUDESP = :CODAUDESP)");
            s.where = QStringLiteral(
                "EXISTS (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = "
                "B.UG AND TABEMPRESA.CODAUDESP = :CODAUDESP) AND ");
            s.params.insert(QStringLiteral("CODAUDESP"), codAudesp);
        } else {
            bool ok = false;
            const int ug = entidade.trimmed().toInt(&ok);
            if (!ok)
                throw BalanceError(QStringLiteral("Código de entidade inválido: \"%1\".").arg(entidade));
            s.rowsCondition = QStringLiteral("UG=:UG");
            s.where = QStringLiteral("B.UG=:UG AND ");
            s.params.insert(QStringLiteral("UG"), ug);
        }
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

int readYear(Database &db)
{
    bool yearOk = false;
    const int ano = db.readAnoExercicio().toInt(&yearOk);
    if (!yearOk)
        throw BalanceError(QStringLiteral("Exercício inválido no cadastro do cliente (CADCLI)."));
    return ano;
}

// The date of the final-closing postings; invalid when there are none.
QDate closingDate(Database &db)
{
    const QList<QVariantMap> d = db.rows(QStringLiteral("SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE IE=34"));
    return d.isEmpty() ? QDate() : d.first().value(QStringLiteral("DATAE")).toDate();
}

// Period bounds and posting kinds of both statements. 1 January is the opening balance
// (index 0), so January's movement starts on the 2nd. Closing periods: everything up to the
// closing date D is opening balance; the movement is the closing postings dated D.
TrialBalance::GroupedStatements statementsFor(const Scope &scope, int mes, int ano, const QDate &encerramento)
{
    QDate inicio;
    QDate fim;
    QString ieFilter = QStringLiteral(" AND B.IE<32");
    if (mes == 0) {
        inicio = fim = QDate(ano, 1, 1);
    } else if (mes <= 12) {
        inicio = QDate(ano, mes, mes == 1 ? 2 : 1);
        fim = QDate(ano, mes, DIAS_NO_MES(mes, ano));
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

Money readMoney(const fb::Cursor &c, const QString &column)
{
    bool ok = false;
    const QString text = c.text(column);
    const Money m = Money::fromText(text, &ok);
    if (!ok)
        throw BalanceError(QStringLiteral("Valor inválido na coluna %1: \"%2\".").arg(column, text));
    return m;
}

// The period's rows in memory, located through BALCO + UG.
struct WorkRow
{
    BalanceRow row;
    bool ugNull = false;   // a posting without entity: the row cannot be stored
    bool stored = false;   // the row exists in CONPLA_TCE_MES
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
    p.insert(QStringLiteral("UG"), w.ugNull ? QVariant() : QVariant(r.UG));
    p.insert(QStringLiteral("BALCO"), r.BALCO);
    p.insert(QStringLiteral("SALDO_INICIAL"), r.SALDO_INICIAL.toDouble());
    p.insert(QStringLiteral("DEBIT"), r.DEBIT.toDouble());
    p.insert(QStringLiteral("CREDI"), r.CREDI.toDouble());
    p.insert(QStringLiteral("SALDO_FINAL"), r.SALDO_FINAL.toDouble());
    return p;
}

} // namespace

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

QString TrialBalance::reconcileText(const QString &error)
{
    return QStringLiteral("Atenção: O seguinte erro ocorreu: \n\n") + error
        + QStringLiteral("\n\nOperação Cancelada !!!");
}

bool TrialBalance::CALCULA_BALANCETE(int mes, int tipo, const QString &entidade)
{
    if (mes < kFirstPeriod || mes > kLastPeriod)
        throw BalanceError(QStringLiteral("Período inválido: %1.").arg(mes));
    const Scope scope = scopeFor(mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);

    BusyGuard busy(m_busy, QStringLiteral("Calculando..."));

    const int ano = readYear(m_db);

    // Every account of the chart must know its level-1 account.
    const QList<QVariantMap> semN1 =
        m_db.rows(QStringLiteral("select COUNT(BALCO) QUANTOS from conpla_tce WHERE N1 IS NULL"));
    if (!semN1.isEmpty() && semN1.first().value(QStringLiteral("QUANTOS")).toLongLong() >= 1) {
        m_messages.warning(kPlanoDesatualizadoTitulo, kPlanoDesatualizado);
        return false;
    }

    m_db.execute(QStringLiteral("DELETE FROM CONPLA_TCE_MES WHERE MES=:MES AND ") + scope.rowsCondition,
                 scope.params);

    // The closing periods need the closing date.
    QDate encerramento;
    if (mes >= 13) {
        encerramento = closingDate(m_db);
        if (!encerramento.isValid()) {
            m_messages.warning(QStringLiteral("Atenção"), mes == 13 ? kSemEncerramento : kSemFinalizacao);
            return false;
        }
    }
    const GroupedStatements statements = statementsFor(scope, mes, ano, encerramento);

    const bool porEntidade = !scope.group.isEmpty();
    WorkSet work;

    auto apply = [&]() {
        QVector<WorkRow> &rows = work.rows();
        fb::Transaction tr = m_db.begin();
        {
            std::optional<fb::Statement> insert;
            std::optional<fb::Statement> update;
            for (WorkRow &w : rows) {
                if (!w.dirty)
                    continue;
                try {
                    if (w.stored) {
                        if (!update)
                            update.emplace(m_db.attachment(), tr, QStringLiteral(
                                "UPDATE CONPLA_TCE_MES SET SALDO_INICIAL=:SALDO_INICIAL,DEBIT=:DEBIT,"
                                "CREDI=:CREDI,SALDO_FINAL=:SALDO_FINAL "
                                "WHERE MES=:MES AND UG=:UG AND BALCO=:BALCO"));
                        update->bindAll(rowParams(w));
                        update->execute();
                    } else {
                        if (!insert)
                            insert.emplace(m_db.attachment(), tr, QStringLiteral(
                                "INSERT INTO CONPLA_TCE_MES (MES,UG,BALCO,SALDO_INICIAL,DEBIT,CREDI,"
                                "SALDO_FINAL) VALUES (:MES,:UG,:BALCO,:SALDO_INICIAL,:DEBIT,:CREDI,"
                                ":SALDO_FINAL)"));
                        insert->bindAll(rowParams(w));
                        insert->execute();
                        w.stored = true;
                    }
                } catch (const fb::Error &e) {
                    // The row is skipped; the others are written.
                    m_messages.warning(applicationTitle(), reconcileText(e.message()));
                }
            }
        }
        tr.commit();
    };

    // Opening pass.
    work.startPass();
    m_db.select(statements.opening, statements.openingParams, [&](const fb::Cursor &c) {
        const QString balco = c.text(QStringLiteral("BALCO"));
        if (balco.isEmpty())
            return;
        const QVariant ug = entityOf(c, porEntidade);
        WorkRow *w = work.rowFor(balco, ug, int(c.int64(QStringLiteral("NIVEL"))), mes);
        if (!w)
            return;
        const Money saldo = readMoney(c, QStringLiteral("SALDO"));
        w->row.SALDO_INICIAL = saldo;
        w->row.SALDO_FINAL = saldo;
        w->row.CREDI = Money();
        w->row.DEBIT = Money();
    });
    apply();

    // Movement pass: accounts without opening balance start at 0.
    work.startPass();
    m_db.select(statements.movement, statements.movementParams, [&](const fb::Cursor &c) {
        const QString balco = c.text(QStringLiteral("BALCO"));
        if (balco.isEmpty())
            return; // postings of accounts missing from the chart have no level-1 account
        const QVariant ug = entityOf(c, porEntidade);
        WorkRow *w = work.rowFor(balco, ug, int(c.int64(QStringLiteral("NIVEL"))), mes);
        if (!w)
            return;
        w->row.CREDI = readMoney(c, QStringLiteral("CREDI"));
        w->row.DEBIT = readMoney(c, QStringLiteral("DEBIT"));
        w->row.SALDO_FINAL = w->row.SALDO_INICIAL + w->row.DEBIT - w->row.CREDI;
    });
    apply();
    return true;
}

bool TrialBalance::groupedStatements(int mes, int tipo, const QString &entidade, GroupedStatements &out) const
{
    if (mes < kFirstPeriod || mes > kLastPeriod)
        throw BalanceError(QStringLiteral("Período inválido: %1.").arg(mes));
    const Scope scope = scopeFor(mes, tipo, entidade, TODAS_MESMO_COD, COD_AUDESP_ENTIDADE);
    const int ano = readYear(m_db);
    QDate encerramento;
    if (mes >= 13) {
        encerramento = closingDate(m_db);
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
                    r.SALDO_INICIAL = readMoney(c, QStringLiteral("SALDO_INICIAL"));
                    r.DEBIT = readMoney(c, QStringLiteral("DEBIT"));
                    r.CREDI = readMoney(c, QStringLiteral("CREDI"));
                    r.SALDO_FINAL = readMoney(c, QStringLiteral("SALDO_FINAL"));
                    out.append(r);
                });
    return out;
}

} // namespace sigap
