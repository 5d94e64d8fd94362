// The trial balance's one reading of the postings against the two grouped statements it
// replaces: the same rows, value for value (nulls included), for every period and kind, on a
// fixture built for the awkward cases and on the demo town at scale 4.
#include "balance/trialbalance.h"

#include "config/zeltini.h"
#include "data/database.h"
#include "support/courtchart.h"
#include "support/demofixture.h"
#include "support/testinstallation.h"

#include <QStringList>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::RecordingMessages;
using test::TempInstallation;
using Rows = QList<TrialBalance::GroupedRow>;

const QString A1 = QStringLiteral("100000000000000");
const QString CAIXA = QStringLiteral("111110100000000");
const QString BANCO = QStringLiteral("111110200000000");
const QString P1 = QStringLiteral("200000000000000");
const QString FORN = QStringLiteral("211100000000000");
const QString OUTRA = QStringLiteral("211200000000000"); // a second account under P1
const QString FORA = QStringLiteral("999999999999999");  // not in the chart

QString money(const std::optional<Money> &m) { return m ? m->toString() : QStringLiteral("null"); }
QString value(const QVariant &v) { return v.isNull() ? QStringLiteral("null") : v.toString(); }

QString describe(const TrialBalance::GroupedRow &r)
{
    return QStringLiteral("%1 %2 UG %3: C %4 D %5 S %6")
        .arg(r.NIVEL)
        .arg(value(r.BALCO), value(r.UG), money(r.CREDI), money(r.DEBIT), money(r.SALDO));
}

// The rows one a line, so that a difference shows as the lines that differ.
QStringList lines(const Rows &rows)
{
    QStringList out;
    for (const TrialBalance::GroupedRow &r : rows)
        out << describe(r);
    return out;
}

// Both readings must give the same rows in the same order (the order they are written in,
// which the trial balance file keeps): compared as whole rows, nulls apart from zeros.
void expectSameRows(const Rows &single, const Rows &grouped, const std::string &what)
{
    EXPECT_EQ(lines(single), lines(grouped)) << what;
    EXPECT_TRUE(single == grouped) << what;
}

struct Scope
{
    const char *what;
    int tipo;
    QString entidade;
    bool mesmoCod;
    int cod;
};

// Reads the period both ways and compares; returns the number of rows the grouped
// statements gave (opening + movement), -1 when the period has no closing postings.
int compareReadings(Database &db, int mes, const Scope &s)
{
    RecordingMessages messages;
    TrialBalance tb(db, messages);
    tb.TODAS_MESMO_COD = s.mesmoCod;
    tb.COD_AUDESP_ENTIDADE = s.cod;
    TrialBalance::GroupedRows single, grouped;
    const bool a = tb.groupedRows(mes, s.tipo, s.entidade, TrialBalance::Reading::Single, single);
    const bool b = tb.groupedRows(mes, s.tipo, s.entidade, TrialBalance::Reading::Grouped, grouped);
    const std::string what = QStringLiteral("period %1, %2").arg(mes).arg(QLatin1String(s.what)).toStdString();
    EXPECT_EQ(a, b) << what;
    if (!b)
        return -1;
    expectSameRows(single.opening, grouped.opening, what + " opening");
    expectSameRows(single.movement, grouped.movement, what + " movement");
    return int(grouped.opening.size() + grouped.movement.size());
}

// Every row of CONPLA_TCE_MES with its values, in key order.
QStringList table(Database &db)
{
    QStringList out;
    db.select(QStringLiteral("SELECT MES,UG,BALCO,SALDO_INICIAL,DEBIT,CREDI,SALDO_FINAL FROM CONPLA_TCE_MES "
                             "ORDER BY MES,UG,BALCO"),
              {}, [&](const fb::Cursor &c) {
                  QStringList cols;
                  for (int i = 0; i < c.columnCount(); ++i)
                      cols << (c.isNull(i) ? QStringLiteral("null") : c.text(i));
                  out << cols.join(QLatin1Char(';'));
              });
    return out;
}

// Computes the period with each reading in turn and compares the whole table afterwards.
void compareStored(Database &db, int mes, const Scope &s)
{
    const std::string what = QStringLiteral("period %1, %2").arg(mes).arg(QLatin1String(s.what)).toStdString();
    QStringList after[2];
    for (int i = 0; i < 2; ++i) {
        RecordingMessages messages;
        TrialBalance tb(db, messages);
        tb.TODAS_MESMO_COD = s.mesmoCod;
        tb.COD_AUDESP_ENTIDADE = s.cod;
        tb.reading = i == 0 ? TrialBalance::Reading::Grouped : TrialBalance::Reading::Single;
        tb.CALCULA_BALANCETE(mes, s.tipo, s.entidade);
        after[i] = table(db);
    }
    EXPECT_EQ(after[1], after[0]) << what;
}

class TrialBalanceReadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart.entity(1, 100);
        chart.entity(2, 100);
        chart.entity(3, 200);
        account(A1, A1, "S", "");
        account(CAIXA, A1, "A", "D");
        account(BANCO, A1, "A", "D");
        account(P1, P1, "S", "");
        account(FORN, P1, "A", "C");
        account(OUTRA, P1, "A", "C");
    }

    void account(const QString &balco, const QVariant &n1, const char *tipo, const char *dc)
    {
        chart.account(balco, n1, tipo, "P", dc, QStringLiteral("CONTA ") + balco);
    }
    void post(const QVariant &ug, const QDate &date, const QString &balco, const char *debit, const char *credit,
              int ie = 0)
    {
        chart.post(ug, date, balco, debit, credit, ie);
    }
    // A posting whose columns may be null (the amounts' defaults are zeros).
    void postRaw(const QVariant &ug, const QVariant &date, const QVariant &balco, const QVariant &debit,
                 const QVariant &credit, const QVariant &ie = 0)
    {
        inst.insert(QStringLiteral("CONDIA_TCE"), {{QStringLiteral("SEQUENCIA"), ++m_raw},
                                                   {QStringLiteral("UG"), ug},
                                                   {QStringLiteral("DATAE"), date},
                                                   {QStringLiteral("BALCO"), balco},
                                                   {QStringLiteral("DEBIT"), debit},
                                                   {QStringLiteral("CREDI"), credit},
                                                   {QStringLiteral("IE"), ie}});
    }

    // Two years of entity 1 and a little of 2 and 3: every period has opening and movement,
    // with closings on 31 December, a level-1 account posted to directly, an account missing
    // from the chart, and reversals (negative amounts).
    void year()
    {
        const auto d = [](int m, int day) { return QDate(2009, m, day); };
        post(1, QDate(2008, 12, 31), CAIXA, "100", "0");
        post(1, QDate(2008, 12, 31), FORN, "0", "100");
        post(3, QDate(2008, 12, 31), BANCO, "2.5", "0");
        post(3, QDate(2008, 12, 31), P1, "0", "2.5");
        post(1, d(1, 1), CAIXA, "40", "0");
        post(1, d(1, 1), FORN, "0", "40");
        post(1, d(1, 2), A1, "5", "0");
        post(1, d(1, 5), FORA, "3", "0");
        post(1, d(1, 15), CAIXA, "7", "0");
        post(1, d(1, 15), BANCO, "0", "7");
        post(1, d(1, 20), CAIXA, "9999", "0", 32);
        post(1, d(1, 31), CAIXA, "0", "-2");
        post(2, d(2, 1), CAIXA, "1000.01", "0");
        post(2, d(2, 1), OUTRA, "0", "1000.01");
        post(3, d(2, 28), BANCO, "0.1", "0");
        post(3, d(2, 28), BANCO, "0.2", "0");
        post(3, d(2, 28), FORN, "0", "0.3");
        for (int m = 3; m <= 12; ++m) {
            post(1 + m % 3, d(m, 10), BANCO, "12.34", "0");
            post(1 + m % 3, d(m, 10), FORN, "0", "12.34");
        }
        post(1, d(12, 31), CAIXA, "10", "0");
        post(1, d(12, 31), FORN, "0", "10");
        post(1, d(12, 31), CAIXA, "0", "20", 32);
        post(1, d(12, 31), FORN, "20", "0", 32);
        post(2, d(12, 31), CAIXA, "0", "5", 33);
        post(2, d(12, 31), OUTRA, "5", "0", 33);
        post(1, d(12, 31), CAIXA, "0", "80", 34);
        post(1, d(12, 31), FORN, "80", "0", 34);
        post(3, d(12, 31), BANCO, "0", "0.3", 34);
        post(3, d(12, 31), P1, "0.3", "0", 34);
    }

    Database &db()
    {
        if (!m_db)
            m_db = inst.database();
        return *m_db;
    }

    static QList<Scope> scopes()
    {
        return {{"isolated entity 1", TrialBalance::Isolado, QStringLiteral("1"), false, 0},
                {"isolated entity 3", TrialBalance::Isolado, QStringLiteral("3"), false, 0},
                {"isolated, same AUDESP code 100", TrialBalance::Isolado, QStringLiteral("1"), true, 100},
                {"joint", TrialBalance::Conjunto, QStringLiteral("0"), false, 0},
                {"consolidated", TrialBalance::Consolidado, QStringLiteral("0"), false, 0}};
    }

    TempInstallation inst;
    test::CourtChart chart{inst};

private:
    std::unique_ptr<Database> m_db;
    int m_raw = 10000;
};

// Every period and kind: the same rows from both readings, and the same table after the
// computation with each (loaded closing rows of index -1 and other periods' rows included).
TEST_F(TrialBalanceReadingTest, OneReadingGivesTheGroupedStatementsRowsAndTable)
{
    year();
    chart.row(-1, 1, CAIXA, 123.45, 0, 0, 123.45);
    chart.row(-1, 2, FORN, -7, 0, 0, -7);
    for (int mes = TrialBalance::kFirstPeriod; mes <= TrialBalance::kLastPeriod; ++mes) {
        for (const Scope &s : scopes()) {
            EXPECT_GT(compareReadings(db(), mes, s), 0) << mes << " " << s.what;
            compareStored(db(), mes, s);
        }
    }
    EXPECT_TRUE(table(db()).contains(QStringLiteral("-1;1;%1;123.45;0;0;123.45").arg(CAIXA)))
        << table(db()).join(QLatin1Char('\n')).toStdString();
}

// What only the database's own grouping would otherwise decide: sums over postings without
// amounts stay null (not zero) and a null debit makes the opening balance null; postings
// without date or kind are in no part; postings
// without entity or without account form groups of their own; the movement of accounts
// missing from the chart (and of postings without account) is summed under a null level-1
// account, which the opening leaves out; an account of the chart without level-1 account
// counts only at level 2 in the opening and under the null level-1 account in the movement.
TEST_F(TrialBalanceReadingTest, NullsAndAccountsOutsideTheChartGroupAsTheStatementsGroupThem)
{
    year();
    account(QStringLiteral("311100000000000"), QVariant(), "A", "D"); // no level-1 account
    const QDate jan10(2009, 1, 10), dez5(2009, 12, 5);
    for (const QDate &date : {jan10, dez5}) {
        postRaw(1, date, CAIXA, QVariant(), QVariant());          // no amounts at all
        postRaw(2, date, QStringLiteral("211300000000000"), QVariant(), QVariant()); // outside the chart, no amounts
        postRaw(3, date, OUTRA, QVariant(), QStringLiteral("4.5")); // credit only: debit null
        postRaw(QVariant(), date, BANCO, QStringLiteral("8"), QStringLiteral("0")); // no entity
        postRaw(1, date, QVariant(), QStringLiteral("6"), QStringLiteral("0"));     // no account
        postRaw(2, date, QStringLiteral("311100000000000"), QStringLiteral("1.5"), QStringLiteral("0"));
        postRaw(1, date, CAIXA, QStringLiteral("70"), QStringLiteral("0"), QVariant()); // no kind: in no part
    }
    postRaw(1, QVariant(), CAIXA, QStringLiteral("90"), QStringLiteral("0"));               // no date: in no part
    int periods = 0;
    for (int mes : {0, 1, 2, 12, 13, 14}) {
        for (const Scope &s : scopes())
            EXPECT_GT(compareReadings(db(), mes, s), 0) << mes << " " << s.what;
        ++periods;
    }
    EXPECT_EQ(periods, 6);

    // The cases are really there: the reference gives null sums, a null entity, a null
    // account, and the null level-1 group in the movement only.
    RecordingMessages messages;
    TrialBalance tb(db(), messages);
    TrialBalance::GroupedRows grouped;
    ASSERT_TRUE(tb.groupedRows(12, TrialBalance::Conjunto, QStringLiteral("0"), TrialBalance::Reading::Grouped, grouped));
    const auto has = [](const Rows &rows, const std::function<bool(const TrialBalance::GroupedRow &)> &p) {
        return std::any_of(rows.begin(), rows.end(), p);
    };
    EXPECT_TRUE(has(grouped.opening, [](const auto &r) { return r.NIVEL == 2 && !r.DEBIT && r.CREDI; }));
    EXPECT_TRUE(has(grouped.opening, [](const auto &r) { return r.NIVEL == 2 && !r.DEBIT && !r.CREDI && !r.SALDO; }));
    EXPECT_TRUE(has(grouped.opening, [](const auto &r) { return r.UG.isNull(); }));
    EXPECT_TRUE(has(grouped.opening, [](const auto &r) { return r.NIVEL == 2 && r.BALCO.isNull(); }));
    EXPECT_FALSE(has(grouped.opening, [](const auto &r) { return r.NIVEL == 1 && r.BALCO.isNull(); }));
    EXPECT_TRUE(has(grouped.movement, [](const auto &r) { return r.NIVEL == 1 && r.BALCO.isNull(); }));
}

// The demo town at scale 4: every period and kind, both readings give the same rows, and the
// stored table is the same after computing December with each.
TEST(TrialBalanceReadingDemo, OneReadingGivesTheGroupedStatementsRowsOnTheDemo)
{
    test::DemoInstallation demo(2026, 4);
    Database db{ZeltIni(demo.root + QStringLiteral("/Zelt.ini"))};
    db.create();
    const QList<QVariantList> entity = test::selectRows(
        demo.attachment, QStringLiteral("SELECT FIRST 1 UG, (SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = "
                                        "CONDIA_TCE.UG) FROM CONDIA_TCE ORDER BY SEQUENCIA"));
    ASSERT_EQ(entity.size(), 1);
    const QString ug = entity.first().at(0).toString();
    const int cod = entity.first().at(1).toInt();
    const QList<Scope> scopes = {
        {"isolated", TrialBalance::Isolado, ug, false, 0},
        {"isolated, same AUDESP code", TrialBalance::Isolado, ug, true, cod},
        {"joint", TrialBalance::Conjunto, QStringLiteral("0"), false, 0},
        {"consolidated", TrialBalance::Consolidado, QStringLiteral("0"), false, 0},
    };
    for (int mes = TrialBalance::kFirstPeriod; mes <= TrialBalance::kLastPeriod; ++mes) {
        int rows = 0;
        for (const Scope &s : scopes) {
            const int n = compareReadings(db, mes, s);
            EXPECT_GE(n, 0) << mes << " " << s.what; // the demo's year is closed
            rows += n;
        }
        EXPECT_GT(rows, 0) << mes;
    }
    for (const Scope &s : scopes)
        compareStored(db, 12, s);
}

// Installations whose posting date is a TIMESTAMP or whose kind is text: the parts are decided
// by the statements' own comparisons, so a posting timed after midnight on the period's last
// day, or a kind compared as the column compares it, falls where the grouped statements put it.
TEST_F(TrialBalanceReadingTest, PartsFollowTheColumnsOwnComparisons)
{
    year();
    struct Case
    {
        const char *what;
        const char *alter;
    };
    const Case cases[] = {
        {"date with time", "ALTER TABLE CONDIA_TCE ALTER COLUMN DATAE TYPE TIMESTAMP"},
        {"kind as text", "ALTER TABLE CONDIA_TCE ALTER COLUMN IE TYPE VARCHAR(6)"},
    };
    int sequencia = 90000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        inst.exec(QString::fromUtf8(c.alter));
        // Postings late on a month's last day, and on the closing day.
        for (const QString &at : {QStringLiteral("2009-01-31 15:30:00"), QStringLiteral("2009-12-31 18:00:00"),
                                  QStringLiteral("2009-06-30 23:59:59")}) {
            inst.exec(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA,UG,DATAE,BALCO,DEBIT,CREDI,IE) "
                                     "VALUES (%3,1,'%1','%2',7,0,0)").arg(at, CAIXA).arg(++sequencia));
            inst.exec(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA,UG,DATAE,BALCO,DEBIT,CREDI,IE) "
                                     "VALUES (%3,1,'%1','%2',0,7,34)").arg(at, FORN).arg(++sequencia));
        }
        for (int mes : {1, 6, 7, 12, 13, 14})
            for (const Scope &s : scopes())
                EXPECT_GT(compareReadings(db(), mes, s), 0) << mes << " " << s.what;
    }
}

} // namespace
} // namespace sigap
