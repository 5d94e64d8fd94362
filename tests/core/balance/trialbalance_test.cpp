#include "balance/trialbalance.h"
#include "sigap/busyindicator.h"

#include "data/database.h"
#include "data/fbsql.h"
#include "support/courtchart.h"
#include "support/testinstallation.h"

#include <QMap>

#include <functional>

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::RecordingMessages;
using test::TempInstallation;

// Accounts of a small court chart: two level-1 accounts, cash and bank below the first,
// a credit-natured liability below the second.
const QString A1 = QStringLiteral("100000000000000");
const QString CAIXA = QStringLiteral("111110100000000");
const QString BANCO = QStringLiteral("111110200000000");
const QString P1 = QStringLiteral("200000000000000");
const QString FORN = QStringLiteral("211100000000000");
const QString FORA = QStringLiteral("999999999999999"); // not in the chart

Money M(const char *text) { return Money::fromText(QString::fromLatin1(text)); }

struct Expected
{
    int ug;
    QString balco;
    Money si, debit, credi, sf;
};

class RecordingBusy : public BusyIndicator
{
public:
    void begin(const QString &text) override { texts << text; ++begun; }
    void end() override { ++ended; }
    QStringList texts;
    int begun = 0;
    int ended = 0;
};

class TrialBalanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        entity(1, 100);
        entity(2, 100);
        entity(3, 200);
        account(A1, A1, "S", "");
        account(CAIXA, A1, "A", "D");
        account(BANCO, A1, "A", "D");
        account(P1, P1, "S", "");
        account(FORN, P1, "A", "C");
    }

    void entity(int empresa, int codaudesp) { chart.entity(empresa, codaudesp); }

    void account(const QString &balco, const QVariant &n1, const char *tipo, const char *dc)
    {
        chart.account(balco, n1, tipo, "P", dc, QStringLiteral("CONTA ") + balco);
    }

    void post(const QVariant &ug, const QDate &date, const QString &balco, const char *debit, const char *credit,
              int ie = 0)
    {
        chart.post(ug, date, balco, debit, credit, ie);
    }

    void storeRow(int mes, int ug, const QString &balco, double saldo) { chart.row(mes, ug, balco, saldo, 0.0, 0.0, saldo); }

    // The year of entity 1, with closing postings on 31 December.
    void entityOneYear()
    {
        const auto d = [](int m, int day) { return QDate(2009, m, day); };
        post(1, QDate(2008, 12, 31), CAIXA, "100", "0");   // before 1 January: opening of index 0
        post(1, QDate(2008, 12, 31), FORN, "0", "100");
        post(1, d(1, 1), CAIXA, "40", "0");                 // 1 January: index 0 movement
        post(1, d(1, 1), FORN, "0", "40");
        post(1, d(1, 5), FORA, "3", "0");                   // account missing from the chart
        post(1, d(1, 15), CAIXA, "7", "0");
        post(1, d(1, 15), BANCO, "0", "7");
        post(1, d(1, 20), CAIXA, "9999", "0", 32);          // misplaced closing posting
        post(1, d(1, 31), CAIXA, "0", "2");
        post(1, d(1, 31), FORN, "2", "0");
        post(1, d(2, 1), CAIXA, "1000", "0");
        post(1, d(2, 1), FORN, "0", "1000");
        post(1, d(12, 10), BANCO, "300", "0");
        post(1, d(12, 10), FORN, "0", "300");
        post(1, d(12, 31), CAIXA, "10", "0");               // ordinary posting on the closing date
        post(1, d(12, 31), FORN, "0", "10");
        post(1, d(12, 31), CAIXA, "0", "20", 32);           // partial closing
        post(1, d(12, 31), FORN, "20", "0", 32);
        post(1, d(12, 31), CAIXA, "0", "5", 33);
        post(1, d(12, 31), FORN, "5", "0", 33);
        post(1, d(12, 31), CAIXA, "0", "80", 34);           // final closing
        post(1, d(12, 31), FORN, "80", "0", 34);
    }

    Database &db()
    {
        if (!m_db)
            m_db = inst.database();
        return *m_db;
    }

    TrialBalance balance(BusyIndicator *busy = nullptr) { return TrialBalance(db(), messages, busy); }

    // Stored rows of a period and scope, keyed "UG/BALCO".
    QMap<QString, BalanceRow> stored(int mes, int tipo, const QString &entidade = QStringLiteral("0"),
                                     bool mesmoCod = false, int cod = 0)
    {
        TrialBalance tb = balance();
        tb.TODAS_MESMO_COD = mesmoCod;
        tb.COD_AUDESP_ENTIDADE = cod;
        QMap<QString, BalanceRow> out;
        for (const BalanceRow &r : tb.storedRows(mes, tipo, entidade))
            out.insert(QStringLiteral("%1/%2").arg(r.UG).arg(r.BALCO), r);
        return out;
    }

    // Every stored row of CONPLA_TCE_MES, "MES/UG/BALCO".
    QStringList allKeys()
    {
        QStringList keys;
        for (const QVariantMap &r : db().rows(QStringLiteral("SELECT MES, UG, BALCO FROM CONPLA_TCE_MES ORDER BY MES, UG, BALCO")))
            keys << QStringLiteral("%1/%2/%3").arg(r.value(QStringLiteral("MES")).toInt())
                        .arg(r.value(QStringLiteral("UG")).toInt())
                        .arg(r.value(QStringLiteral("BALCO")).toString());
        return keys;
    }

    static void expectRow(const QMap<QString, BalanceRow> &rows, const Expected &e, const QString &what)
    {
        const QString key = QStringLiteral("%1/%2").arg(e.ug).arg(e.balco);
        ASSERT_TRUE(rows.contains(key)) << what.toStdString() << " missing " << key.toStdString();
        const BalanceRow &r = rows[key];
        EXPECT_EQ(r.SALDO_INICIAL, e.si) << what.toStdString() << " " << key.toStdString() << " SALDO_INICIAL "
                                         << r.SALDO_INICIAL.toString().toStdString();
        EXPECT_EQ(r.DEBIT, e.debit) << what.toStdString() << " " << key.toStdString() << " DEBIT "
                                    << r.DEBIT.toString().toStdString();
        EXPECT_EQ(r.CREDI, e.credi) << what.toStdString() << " " << key.toStdString() << " CREDI "
                                    << r.CREDI.toString().toStdString();
        EXPECT_EQ(r.SALDO_FINAL, e.sf) << what.toStdString() << " " << key.toStdString() << " SALDO_FINAL "
                                       << r.SALDO_FINAL.toString().toStdString();
    }

    TempInstallation inst;
    test::CourtChart chart{inst};
    RecordingMessages messages;

private:
    std::unique_ptr<Database> m_db;
};

// Which postings are opening and which are movement, period by period: 1 January is the
// opening of January (movement of index 0 only); closing postings (IE 32-34) stay out of
// 0..12; 13 moves IE 32/33 of the closing date, 14 moves IE 34 over an opening with 32/33.
TEST_F(TrialBalanceTest, PeriodsSplitOpeningAndMovementByDateAndKindOfPosting)
{
    entityOneYear();
    struct Case
    {
        int mes;
        QStringList balcos; // every row stored for entity 1
        QList<Expected> rows;
    };
    const QList<Case> cases = {
        {0, {A1, CAIXA, P1, FORN},
         {{1, CAIXA, M("100"), M("40"), M("0"), M("140")},
          {1, A1, M("100"), M("40"), M("0"), M("140")},
          {1, FORN, M("-100"), M("0"), M("40"), M("-140")}}},
        {1, {A1, BANCO, CAIXA, P1, FORN, FORA},
         {{1, CAIXA, M("140"), M("7"), M("2"), M("145")},
          {1, BANCO, M("0"), M("0"), M("7"), M("-7")},
          {1, A1, M("140"), M("7"), M("9"), M("138")},
          {1, FORA, M("0"), M("3"), M("0"), M("3")},
          {1, FORN, M("-140"), M("2"), M("0"), M("-138")}}},
        {2, {A1, BANCO, CAIXA, P1, FORN, FORA},
         {{1, CAIXA, M("145"), M("1000"), M("0"), M("1145")},
          {1, BANCO, M("-7"), M("0"), M("0"), M("-7")},
          {1, FORA, M("3"), M("0"), M("0"), M("3")}}},
        {12, {A1, BANCO, CAIXA, P1, FORN, FORA},
         {{1, CAIXA, M("1145"), M("10"), M("0"), M("1155")},
          {1, A1, M("1138"), M("310"), M("0"), M("1448")},
          {1, P1, M("-1138"), M("0"), M("310"), M("-1448")}}},
        {13, {A1, BANCO, CAIXA, P1, FORN, FORA},
         {{1, CAIXA, M("1155"), M("0"), M("25"), M("1130")},
          {1, A1, M("1448"), M("0"), M("25"), M("1423")},
          {1, FORN, M("-1448"), M("25"), M("0"), M("-1423")}}},
        {14, {A1, BANCO, CAIXA, P1, FORN, FORA},
         {{1, CAIXA, M("11129"), M("0"), M("80"), M("11049")},
          {1, A1, M("11422"), M("0"), M("80"), M("11342")},
          {1, FORN, M("-1423"), M("80"), M("0"), M("-1343")}}},
    };
    for (const Case &c : cases) {
        const QString what = QStringLiteral("period %1").arg(c.mes);
        EXPECT_TRUE(balance().CALCULA_BALANCETE(c.mes, TrialBalance::Isolado, QStringLiteral("1"))) << c.mes;
        const auto rows = stored(c.mes, TrialBalance::Isolado, QStringLiteral("1"));
        QStringList keys;
        for (const QString &b : c.balcos)
            keys << QStringLiteral("1/") + b;
        keys.sort();
        EXPECT_EQ(rows.keys(), keys) << what.toStdString();
        for (const Expected &e : c.rows)
            expectRow(rows, e, what);
        for (const BalanceRow &r : rows)
            EXPECT_EQ(r.MES, c.mes);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The posting condition and the UG stored per kind; the amounts of entity 3 (0.1 + 0.2) must
// add up exactly.
TEST_F(TrialBalanceTest, KindsTakeTheirEntitiesAndKeepRowsPerEntityOrConsolidated)
{
    entityOneYear();
    const QDate jan10(2009, 1, 10);
    post(2, jan10, CAIXA, "11.11", "0");
    post(2, jan10, FORN, "0", "11.11");
    post(3, jan10, CAIXA, "0.1", "0");
    post(3, QDate(2009, 1, 11), CAIXA, "0.2", "0");
    post(3, jan10, FORN, "0", "0.3");

    struct Case
    {
        const char *what;
        int tipo;
        QString entidade;
        bool mesmoCod;
        int cod;
        QList<int> ugs; // UGs holding a cash row
        QList<Expected> rows;
    };
    const QList<Case> cases = {
        {"isolated entity 3", 0, QStringLiteral("3"), false, 0, {3},
         {{3, CAIXA, M("0"), M("0.3"), M("0"), M("0.3")}, {3, A1, M("0"), M("0.3"), M("0"), M("0.3")},
          {3, FORN, M("0"), M("0"), M("0.3"), M("-0.3")}}},
        {"isolated, same AUDESP code", 0, QStringLiteral("1"), true, 100, {1, 2},
         {{1, CAIXA, M("140"), M("7"), M("2"), M("145")}, {2, CAIXA, M("0"), M("11.11"), M("0"), M("11.11")}}},
        {"joint", 1, QStringLiteral("0"), false, 0, {1, 2, 3},
         {{1, CAIXA, M("140"), M("7"), M("2"), M("145")}, {2, CAIXA, M("0"), M("11.11"), M("0"), M("11.11")},
          {3, A1, M("0"), M("0.3"), M("0"), M("0.3")}}},
        {"consolidated", 2, QStringLiteral("0"), false, 0, {0},
         {{0, CAIXA, M("140"), M("18.41"), M("2"), M("156.41")},
          {0, A1, M("140"), M("18.41"), M("9"), M("149.41")},
          {0, FORN, M("-140"), M("2"), M("11.41"), M("-149.41")}}},
    };
    for (const Case &c : cases) {
        TrialBalance tb = balance();
        tb.TODAS_MESMO_COD = c.mesmoCod;
        tb.COD_AUDESP_ENTIDADE = c.cod;
        EXPECT_TRUE(tb.CALCULA_BALANCETE(1, c.tipo, c.entidade)) << c.what;
        const auto rows = stored(1, c.tipo, c.entidade, c.mesmoCod, c.cod);
        QList<int> ugs;
        for (const BalanceRow &r : rows)
            if (r.BALCO == CAIXA)
                ugs << r.UG;
        EXPECT_EQ(ugs, c.ugs) << c.what;
        for (const Expected &e : c.rows)
            expectRow(rows, e, QString::fromLatin1(c.what));
    }
}

// Which rows a run replaces: its period and scope only. Joint rows are the isolated rows of
// every entity; consolidated rows (UG 0), other periods and index -1 stay.
TEST_F(TrialBalanceTest, RunReplacesOnlyItsPeriodAndScope)
{
    post(1, QDate(2009, 1, 10), CAIXA, "5", "0");
    post(2, QDate(2009, 1, 10), CAIXA, "6", "0");
    storeRow(-1, 1, CAIXA, 1);   // closing balance loaded by another module
    storeRow(2, 1, CAIXA, 2);    // another period
    storeRow(1, 1, BANCO, 3);    // stale row of entity 1
    storeRow(1, 2, BANCO, 4);    // stale row of entity 2
    storeRow(1, 0, BANCO, 5);    // stale consolidated row

    EXPECT_TRUE(balance().CALCULA_BALANCETE(1, TrialBalance::Isolado, QStringLiteral("1")));
    EXPECT_EQ(allKeys(), (QStringList{QStringLiteral("-1/1/") + CAIXA, QStringLiteral("1/0/") + BANCO,
                                      QStringLiteral("1/1/") + A1, QStringLiteral("1/1/") + CAIXA,
                                      QStringLiteral("1/2/") + BANCO, QStringLiteral("2/1/") + CAIXA}));

    EXPECT_TRUE(balance().CALCULA_BALANCETE(1, TrialBalance::Conjunto, QStringLiteral("0")));
    EXPECT_EQ(allKeys(), (QStringList{QStringLiteral("-1/1/") + CAIXA, QStringLiteral("1/0/") + BANCO,
                                      QStringLiteral("1/1/") + A1, QStringLiteral("1/1/") + CAIXA,
                                      QStringLiteral("1/2/") + A1, QStringLiteral("1/2/") + CAIXA,
                                      QStringLiteral("2/1/") + CAIXA}));

    EXPECT_TRUE(balance().CALCULA_BALANCETE(1, TrialBalance::Consolidado, QStringLiteral("0")));
    EXPECT_EQ(allKeys(), (QStringList{QStringLiteral("-1/1/") + CAIXA, QStringLiteral("1/0/") + A1,
                                      QStringLiteral("1/0/") + CAIXA, QStringLiteral("1/1/") + A1,
                                      QStringLiteral("1/1/") + CAIXA, QStringLiteral("1/2/") + A1,
                                      QStringLiteral("1/2/") + CAIXA, QStringLiteral("2/1/") + CAIXA}));
    expectRow(stored(1, TrialBalance::Consolidado), {0, CAIXA, M("0"), M("11"), M("0"), M("11")}, "consolidated");

    // Running the same period and scope again gives the same rows.
    const auto before = stored(1, TrialBalance::Conjunto);
    EXPECT_TRUE(balance().CALCULA_BALANCETE(1, TrialBalance::Conjunto, QStringLiteral("0")));
    const auto after = stored(1, TrialBalance::Conjunto);
    ASSERT_EQ(after.keys(), before.keys());
    for (const QString &k : before.keys()) {
        EXPECT_EQ(after[k].SALDO_INICIAL, before[k].SALDO_INICIAL) << k.toStdString();
        EXPECT_EQ(after[k].DEBIT, before[k].DEBIT) << k.toStdString();
        EXPECT_EQ(after[k].CREDI, before[k].CREDI) << k.toStdString();
        EXPECT_EQ(after[k].SALDO_FINAL, before[k].SALDO_FINAL) << k.toStdString();
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A chart with an account that has no level-1 account stops before anything is changed.
TEST_F(TrialBalanceTest, OutdatedChartCancelsWithoutChangingAnything)
{
    account(QStringLiteral("311100000000000"), QVariant(), "A", "D");
    post(1, QDate(2009, 1, 10), CAIXA, "5", "0");
    storeRow(1, 1, BANCO, 3);
    RecordingBusy busy;

    EXPECT_FALSE(balance(&busy).CALCULA_BALANCETE(1, TrialBalance::Isolado, QStringLiteral("1")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Calculo cancelado! Plano de contas desatualizado!"));
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("É necessário atualizar o plano de contas! Entre no módulo de prestação de contas "
                             "Audesp, no menu plano de contas, opção atualizar plano, e efetue a atualização! "));
    EXPECT_EQ(allKeys(), QStringList{QStringLiteral("1/1/") + BANCO});
    EXPECT_EQ(busy.begun, 1);
    EXPECT_EQ(busy.ended, 1);
}

// Without final-closing postings the closing periods cannot be computed; the period's rows
// stay as they were.
TEST_F(TrialBalanceTest, ClosingPeriodsWithoutClosingPostingsChangeNothing)
{
    post(1, QDate(2009, 12, 31), CAIXA, "0", "20", 32);
    post(1, QDate(2009, 12, 31), FORN, "20", "0", 33);
    struct Case
    {
        int mes;
        const char *text;
    };
    const Case cases[] = {
        {13, "Não foi encontrado nenhum lançamento de encerramento! Portanto não será possível calcular o balancete!"},
        {14, "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o balancete!"},
    };
    for (const Case &c : cases) {
        messages.shown.clear();
        storeRow(c.mes, 1, CAIXA, 1);
        storeRow(c.mes, 2, CAIXA, 2);
        RecordingBusy busy;
        EXPECT_FALSE(balance(&busy).CALCULA_BALANCETE(c.mes, TrialBalance::Isolado, QStringLiteral("1")));
        ASSERT_EQ(messages.shown.size(), 1) << c.mes;
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(stored(c.mes, TrialBalance::Conjunto).keys(),
                  (QStringList{QStringLiteral("1/") + CAIXA, QStringLiteral("2/") + CAIXA}))
            << c.mes;
        EXPECT_EQ(busy.begun, 1);
        EXPECT_EQ(busy.ended, 1);
    }
}

// The grouped statements handed out give the computation's sums: the opening balances and
// the movement of every account posted to, per entity, as the postings give them (the opening
// sums everything before the period, closing postings only for the closing periods; the
// movement sums the period's ordinary postings, or the closing postings of its kind), written
// out as literals they read the same rows, and asking for them changes nothing.
TEST_F(TrialBalanceTest, GroupedStatementsGiveThePeriodsSums)
{
    entityOneYear();
    post(2, QDate(2009, 12, 5), BANCO, "12.34", "0");
    using Sums = QMap<QString, QList<Money>>; // "UG/BALCO" -> the columns read
    const auto key = [](int ug, const QString &balco) { return QStringLiteral("%1/").arg(ug) + balco; };
    struct Case
    {
        int mes;
        Sums opening;  // SALDO
        Sums movement; // DEBIT, CREDI
    };
    const QList<Case> cases = {
        {1,
         {{key(1, CAIXA), {M("140")}}, {key(1, FORN), {M("-140")}}},
         {{key(1, CAIXA), {M("7"), M("2")}},
          {key(1, BANCO), {M("0"), M("7")}},
          {key(1, FORA), {M("3"), M("0")}},
          {key(1, FORN), {M("2"), M("0")}}}},
        {12,
         {{key(1, CAIXA), {M("1145")}}, {key(1, BANCO), {M("-7")}}, {key(1, FORN), {M("-1138")}}, {key(1, FORA), {M("3")}}},
         {{key(1, CAIXA), {M("10"), M("0")}},
          {key(1, BANCO), {M("300"), M("0")}},
          {key(1, FORN), {M("0"), M("310")}},
          {key(2, BANCO), {M("12.34"), M("0")}}}},
        {14,
         {{key(1, CAIXA), {M("11129")}},
          {key(1, BANCO), {M("293")}},
          {key(1, FORN), {M("-1423")}},
          {key(1, FORA), {M("3")}},
          {key(2, BANCO), {M("12.34")}}},
         {{key(1, CAIXA), {M("0"), M("80")}}, {key(1, FORN), {M("80"), M("0")}}}},
    };
    // The posted accounts' rows of a statement (NIVEL 2), with the columns asked for.
    const auto posted = [&](const QString &sql, const fb::Params &params, const QStringList &columns) {
        Sums out;
        db().select(sql, params, [&](const fb::Cursor &c) {
            if (c.int64(QStringLiteral("NIVEL")) != 2)
                return;
            QList<Money> values;
            for (const QString &column : columns)
                values << Money::fromText(c.text(column));
            out.insert(key(int(c.int64(QStringLiteral("UG"))), c.text(QStringLiteral("BALCO"))), values);
        });
        return out;
    };
    for (const Case &k : cases) {
        const int mes = k.mes;
        ASSERT_TRUE(balance().CALCULA_BALANCETE(mes, TrialBalance::Conjunto, QStringLiteral("0")));
        const QStringList before = allKeys();
        TrialBalance::GroupedStatements st;
        ASSERT_TRUE(balance().groupedStatements(mes, TrialBalance::Conjunto, QStringLiteral("0"), st));
        EXPECT_EQ(allKeys(), before) << mes;

        EXPECT_EQ(posted(st.opening, st.openingParams, {QStringLiteral("SALDO")}), k.opening) << mes;
        EXPECT_EQ(posted(st.movement, st.movementParams, {QStringLiteral("DEBIT"), QStringLiteral("CREDI")}), k.movement)
            << mes;

        int literalRows = 0, boundRows = 0;
        db().select(st.movement, st.movementParams, [&](const fb::Cursor &) { ++boundRows; });
        db().select(fb::literalSql(st.movement, st.movementParams), {}, [&](const fb::Cursor &) { ++literalRows; });
        EXPECT_EQ(literalRows, boundRows) << mes;
    }
    // Without closing postings there is nothing to run for the closing periods.
    db().execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE IE=34"));
    TrialBalance::GroupedStatements none;
    EXPECT_FALSE(balance().groupedStatements(14, TrialBalance::Conjunto, QStringLiteral("0"), none));
    EXPECT_TRUE(none.opening.isEmpty());
}

// An account that is a level-1 account and also receives postings keeps the level-1 total,
// which includes its own postings, whatever order the database returns the rows in.
TEST_F(TrialBalanceTest, LevelOneAccountPostedToDirectlyKeepsTheLevelTotal)
{
    post(1, QDate(2009, 1, 5), A1, "5", "0");
    post(1, QDate(2009, 1, 6), CAIXA, "7", "0");
    post(1, QDate(2008, 12, 30), A1, "1", "0");
    post(1, QDate(2008, 12, 30), BANCO, "2", "0");
    post(1, QDate(2009, 1, 7), A1, "0", "5");
    post(1, QDate(2009, 1, 8), CAIXA, "0", "-3"); // a reversal: the level total credits less
    for (int kind : {0, 2}) {
        EXPECT_TRUE(balance().CALCULA_BALANCETE(1, kind, QStringLiteral("1")));
        const int ug = kind == 0 ? 1 : 0;
        const auto rows = stored(1, kind, QStringLiteral("1"));
        expectRow(rows, {ug, A1, M("3"), M("12"), M("2"), M("13")}, QStringLiteral("kind %1").arg(kind));
        expectRow(rows, {ug, CAIXA, M("0"), M("7"), M("-3"), M("10")}, QStringLiteral("kind %1").arg(kind));
    }
}

// A row that cannot be written fails the whole computation, in Portuguese, and the period
// keeps its previous rows: a posting without entity, and a row the database refuses midway
// (after other rows of the period were written).
TEST_F(TrialBalanceTest, ARowThatCannotBeWrittenFailsTheComputationAndChangesNothing)
{
    post(1, QDate(2009, 3, 10), CAIXA, "5", "0");
    post(1, QDate(2009, 3, 10), BANCO, "0", "5");
    ASSERT_TRUE(balance().CALCULA_BALANCETE(3, TrialBalance::Conjunto, QStringLiteral("0")));
    const QStringList before = allKeys();
    ASSERT_EQ(before.size(), 3);

    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {"posting without entity",
         [&] { post(QVariant(), QDate(2009, 3, 11), BANCO, "8", "0"); },
         QStringLiteral("Há lançamentos sem entidade (UG vazia) na conta ")},
        {"row refused by the database",
         [&] {
             inst.exec(QStringLiteral("DELETE FROM CONDIA_TCE WHERE UG IS NULL"));
             inst.exec(QStringLiteral("CREATE EXCEPTION LINHA_RECUSADA 'LINHA RECUSADA'"));
             inst.exec(QStringLiteral("CREATE TRIGGER RECUSA FOR CONPLA_TCE_MES BEFORE INSERT AS BEGIN "
                                      "IF (NEW.BALCO = '%1') THEN EXCEPTION LINHA_RECUSADA; END").arg(BANCO));
             inst.exec(QStringLiteral("UPDATE CONDIA_TCE SET DEBIT = DEBIT + 1"));
         },
         QStringLiteral("Não foi possível gravar a conta %1 da entidade 1 (período 3) no balancete. Nada foi alterado.")
             .arg(BANCO)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        try {
            balance().CALCULA_BALANCETE(3, TrialBalance::Conjunto, QStringLiteral("0"));
            ADD_FAILURE() << "the computation did not fail";
        } catch (const BalanceError &e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
        EXPECT_EQ(allKeys(), before);
        EXPECT_EQ(stored(3, TrialBalance::Conjunto).value(QStringLiteral("1/") + CAIXA).DEBIT, M("5"));
    }
}

// A caller's unit of work holds the computation: the caller sees the new rows and, rolling
// back, leaves the table as it was (a check that computes a month without keeping it).
TEST_F(TrialBalanceTest, AComputationInsideACallersWorkIsRolledBackWithIt)
{
    post(1, QDate(2009, 3, 10), CAIXA, "5", "0");
    storeRow(3, 1, BANCO, 7);
    {
        Database::Work work(db(), TrialBalance::workOptions());
        ASSERT_TRUE(balance().CALCULA_BALANCETE(3, TrialBalance::Conjunto, QStringLiteral("0")));
        EXPECT_EQ(stored(3, TrialBalance::Conjunto).keys(),
                  (QStringList{QStringLiteral("1/") + A1, QStringLiteral("1/") + CAIXA}));
    }
    EXPECT_EQ(allKeys(), QStringList{QStringLiteral("3/1/") + BANCO});

    // A work that cannot write does not take the computation in.
    Database::Work reading(db(), fb::TransactionOptions::readSnapshot());
    EXPECT_THROW(balance().CALCULA_BALANCETE(3, TrialBalance::Conjunto, QStringLiteral("0")), fb::Error);
}

// The wait indication ends on every way out; arguments that cannot be used are refused
// before anything is changed.
TEST_F(TrialBalanceTest, WaitIndicationEndsOnEveryWayOutAndBadArgumentsChangeNothing)
{
    storeRow(1, 1, CAIXA, 1);
    struct Case
    {
        const char *what;
        int mes;
        int tipo;
        QString entidade;
        int begun;
    };
    const Case refused[] = {
        {"entity not a number", 1, 0, QStringLiteral("1; DELETE FROM CONPLA_TCE_MES"), 0},
        {"entity empty", 1, 0, QString(), 0},
        {"period out of range", 15, 1, QStringLiteral("0"), 0},
        {"kind out of range", 1, 3, QStringLiteral("0"), 0},
    };
    for (const Case &c : refused) {
        RecordingBusy busy;
        EXPECT_THROW(balance(&busy).CALCULA_BALANCETE(c.mes, c.tipo, c.entidade), BalanceError) << c.what;
        EXPECT_EQ(busy.begun, busy.ended) << c.what;
        EXPECT_EQ(allKeys(), QStringList{QStringLiteral("1/1/") + CAIXA}) << c.what;
    }

    // A failure after the wait indication began (no exercise in CADCLI).
    inst.exec(QStringLiteral("DELETE FROM CADCLI"));
    {
        RecordingBusy busy;
        EXPECT_THROW(balance(&busy).CALCULA_BALANCETE(1, 0, QStringLiteral("1")), ClientRecordError);
        EXPECT_EQ(busy.begun, 1);
        EXPECT_EQ(busy.ended, 1);
    }
    inst.insert(QStringLiteral("CADCLI"), {{QStringLiteral("MEXER"), QStringLiteral("2009")}});
    RecordingBusy busy;
    EXPECT_TRUE(balance(&busy).CALCULA_BALANCETE(1, 0, QStringLiteral("1")));
    EXPECT_EQ(busy.texts, QStringList{QStringLiteral("Calculando...")});
    EXPECT_EQ(busy.ended, 1);
    EXPECT_TRUE(allKeys().isEmpty()); // entity 1 has no postings: its January is empty
}

} // namespace
} // namespace sigap
