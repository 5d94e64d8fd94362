// Source rows held compactly must answer exactly as the cursor they were read from.
#include "support/testinstallation.h"

#include "generation/sourcetable.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace sigap::test {
namespace {

// Runs a select on the installation's connection and hands the open cursor to a callback.
void withCursor(TempInstallation &inst, const QString &sql, const std::function<void(fb::Cursor &)> &use)
{
    fb::Transaction transaction = inst.attachment().begin();
    fb::Statement statement(inst.attachment(), transaction, sql);
    fb::Cursor cursor = statement.open();
    use(cursor);
}

template<typename T>
std::optional<T> attempt(const std::function<T()> &f)
{
    try {
        return f();
    } catch (const fb::Error &) {
        return std::nullopt;
    }
}

TEST(SourceTable, EveryGetterAnswersAsTheCursor)
{
    TempInstallation inst;
    inst.exec(QStringLiteral(
        "CREATE TABLE PARITY (ID INTEGER, T VARCHAR(30), C CHAR(8), S SMALLINT, I INTEGER, BI BIGINT, "
        "N NUMERIC(15,2), N4 NUMERIC(18,4), D DOUBLE PRECISION, F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, "
        "B BOOLEAN, BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE 0)"));
    const QString insert = QStringLiteral(
        "INSERT INTO PARITY VALUES (:ID, :T, :C, :S, :I, :BI, :N, :N4, :D, :F, :DT, :TM, :TS, "
        "CASE WHEN :B IS NULL THEN NULL WHEN :B = 1 THEN TRUE ELSE FALSE END, :BT, :BB)");
    auto row = [&](int id, const QVariantList &v) {
        const char *names[] = {"T", "C", "S", "I", "BI", "N", "N4", "D", "F", "DT", "TM", "TS", "B", "BT", "BB"};
        fb::Params p{{"ID", id}};
        for (int i = 0; i < 15; ++i)
            p.insert(QLatin1String(names[i]), v.value(i).typeId() == QMetaType::Bool ? QVariant(v[i].toInt()) : v.value(i));
        inst.exec(insert, p);
    };
    row(1, {});  // every column NULL
    row(2, {QStringLiteral("AÇÃO & <CIA>"), "AB", 7, -12, Q_INT64_C(9000000000000000001), "1234.50", "-0.0500",
            0.1, 1.5, QDate(2009, 1, 31), QTime(14, 30, 5), QDateTime(QDate(2009, 2, 28), QTime(23, 59, 59, 120)),
            true, QStringLiteral("histórico longo"), QByteArray("\x01\x02\xC7", 3)});
    row(3, {" 12,5 ", "31/01/09", 0, 0, 0, "0", "0", 1e20, -2.25, QDate(1900, 2, 28), QTime(0, 0),
            QDateTime(QDate(2009, 1, 1), QTime(0, 0)), false, "", QByteArray()});
    row(4, {"31/01/2009", "", -32768, 2147483647, Q_INT64_C(-9223372036854775807), "-9999999999999.99",
            "99999999999999.9999", 1e-7, 0.0, QDate(2100, 12, 31), QTime(23, 59, 59),
            QDateTime(QDate(2009, 12, 31), QTime(12, 0)), true, "1234.5", QByteArray("xyz")});
    row(5, {"ABC", "X", 1, 1, 1, "0.01", "0.0001", -0.30000000000000004, 3.0, QDate(2009, 3, 1), QTime(1, 2, 3),
            QDateTime(QDate(2008, 2, 29), QTime(6, 7, 8)), false, "2009-01-31", QByteArray("abc")});

    // Plain columns, and expressions whose types the engine decides (sums, casts, concatenations).
    const QString sql = QStringLiteral(
        "SELECT P.*, P.N * 3 AS TRIPLO, CAST(P.N AS VARCHAR(20)) AS NTEXTO, P.T || P.C AS JUNTO, "
        "P.D + 0.2 AS SOMA, (SELECT SUM(N) FROM PARITY) AS TOTAL, CAST(P.DT AS VARCHAR(10)) AS DTEXTO "
        "FROM PARITY P ORDER BY P.ID");

    SourceTable table;
    withCursor(inst, sql, [&](fb::Cursor &cursor) { table = SourceTable::fetch(cursor); });
    ASSERT_EQ(table.rowCount(), 5);

    int checked = 0;
    withCursor(inst, sql, [&](fb::Cursor &cursor) {
        ASSERT_EQ(table.columns().size(), cursor.columnCount());
        for (int r = 0; cursor.next(); ++r) {
            const SourceRow row = table.row(r);
            for (int c = 0; c < cursor.columnCount(); ++c) {
                SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r + 1).arg(cursor.columnName(c)).toStdString());
                EXPECT_EQ(table.columns()[c], cursor.columnName(c));
                EXPECT_EQ(row.isNull(c), cursor.isNull(c));
                EXPECT_EQ(row.text(c), cursor.text(c));
                // Where the cursor cannot convert (a text that is no number or date), the
                // source row gives 0 or an invalid date instead of failing.
                const auto number = attempt<double>([&] { return cursor.number(c); });
                EXPECT_EQ(row.number(c), number.value_or(0.0));
                const auto int64 = attempt<qint64>([&] { return cursor.int64(c); });
                EXPECT_EQ(row.int64(c), int64.value_or(0));
                const auto date = attempt<QDate>([&] { return cursor.date(c); });
                EXPECT_EQ(row.date(c), date.value_or(QDate()));
                const auto ts = attempt<QDateTime>([&] { return cursor.timestamp(c); });
                EXPECT_EQ(row.timestamp(c), ts.value_or(QDateTime()));
                ++checked;
            }
        }
    });
    EXPECT_EQ(checked, 5 * table.columns().size());

    // Names are found without regard to case; an absent name is reported.
    EXPECT_EQ(table.column(QStringLiteral("ntexto")), table.column(QStringLiteral("NTEXTO")));
    EXPECT_EQ(table.column(QStringLiteral("NOPE")), -1);
    EXPECT_EQ(table.row(1).text(QStringLiteral("t")), QStringLiteral("AÇÃO & <CIA>"));
    EXPECT_THROW(table.row(1).text(QStringLiteral("NOPE")), fb::Error);
}

TEST(SourceTable, HundredThousandRowsStayCompact)
{
    TempInstallation inst;
    inst.exec(QStringLiteral("CREATE TABLE DIGITOS (X INTEGER)"));
    for (int i = 0; i < 10; ++i)
        inst.exec(QStringLiteral("INSERT INTO DIGITOS VALUES (:X)"), {{"X", i}});
    // 100,000 rows shaped like a commitment source: numbers, codes, a name, an amount, a date.
    const QString sql = QStringLiteral(
        "SELECT A.X * 10000 + B.X * 1000 + C.X * 100 + D.X * 10 + E.X AS PKEMP, 1 + A.X AS EMPRESA, "
        "CAST('0' || C.X || D.X AS VARCHAR(3)) AS ORGAO, "
        "CAST('EMPENHO DE MATERIAL DE CONSUMO ' || B.X || C.X AS VARCHAR(60)) AS HISTORICO, "
        "CAST((A.X * 1000 + E.X) / 3.0 AS NUMERIC(15,2)) AS VALOR, DATEADD(E.X DAY TO DATE '2009-01-01') AS DATAE "
        "FROM DIGITOS A CROSS JOIN DIGITOS B CROSS JOIN DIGITOS C CROSS JOIN DIGITOS D CROSS JOIN DIGITOS E "
        "ORDER BY 1");
    SourceTable table;
    withCursor(inst, sql, [&](fb::Cursor &cursor) { table = SourceTable::fetch(cursor); });
    ASSERT_EQ(table.rowCount(), 100000);
    // About fifty bytes a row; a value object per cell would take several times more.
    EXPECT_LT(table.memoryUsage(), 100000 * 120) << table.memoryUsage();

    const SourceRow last = table.row(99999);
    EXPECT_EQ(last.int64(QStringLiteral("PKEMP")), 99999);
    EXPECT_EQ(last.text(QStringLiteral("EMPRESA")), QStringLiteral("10"));
    EXPECT_EQ(last.text(QStringLiteral("ORGAO")), QStringLiteral("099"));
    EXPECT_EQ(last.text(QStringLiteral("HISTORICO")), QStringLiteral("EMPENHO DE MATERIAL DE CONSUMO 99"));
    EXPECT_EQ(last.text(QStringLiteral("VALOR")), QStringLiteral("3003.00"));
    EXPECT_EQ(last.date(QStringLiteral("DATAE")), QDate(2009, 1, 10));
    EXPECT_EQ(table.row(12345).text(QStringLiteral("VALOR")), QStringLiteral("335.00"));

    // A reader going through the rows once gives back what lies behind it; the rows ahead
    // still read, and a row given back is refused rather than read from freed storage.
    const qint64 before = table.memoryUsage();
    table.releaseBefore(90000);
    EXPECT_LT(table.memoryUsage(), before / 2) << table.memoryUsage();
    EXPECT_EQ(table.row(90000).int64(QStringLiteral("PKEMP")), 90000);
    EXPECT_EQ(last.text(QStringLiteral("HISTORICO")), QStringLiteral("EMPENHO DE MATERIAL DE CONSUMO 99"));
    EXPECT_THROW(table.row(100).text(QStringLiteral("HISTORICO")), fb::Error);
}

} // namespace
} // namespace sigap::test
