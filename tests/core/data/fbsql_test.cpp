/*
 * Tests the statement-text rewriting on its own, with no database: toPositional turns named
 * parameters into positional markers and lists their names, and literalSql writes values into the
 * text on a single line. The cases cover string literals, quoted identifiers, line and block
 * comments, q-quoted literals, operators that look like comment starts, and statements that define
 * procedures, triggers, views or blocks, whose colon names must be left alone.
 */
#include "data/fbsql.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace sigap::fb;

// A name is replaced with ? only outside string literals, quoted identifiers, comments and
// q-quoted literals; names come back in upper case and in order, with repeats kept, one per
// marker.
TEST(NamedParameters, TranslatedToPositions)
{
    const struct
    {
        const char *sql;
        const char *positional;
        QStringList names;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :X AND B = :x", "SELECT * FROM T WHERE A = ? AND B = ?", {"X", "X"}},
        {"WHERE A = ':X' OR B = :X", "WHERE A = ':X' OR B = ?", {"X"}},
        {"WHERE A = 'it''s :A' AND B=:B", "WHERE A = 'it''s :A' AND B=?", {"B"}},
        {"SELECT \":Q\" FROM T WHERE C=:mes_1", "SELECT \":Q\" FROM T WHERE C=?", {"MES_1"}},
        {"SELECT 1 -- :A\nFROM T WHERE X = :B", "SELECT 1 -- :A\nFROM T WHERE X = ?", {"B"}},
        {"SELECT /* :A */ 1 FROM T WHERE X=:B/2", "SELECT /* :A */ 1 FROM T WHERE X=?/2", {"B"}},
        {"SELECT q'{it's :A}' FROM T WHERE X=:B", "SELECT q'{it's :A}' FROM T WHERE X=?", {"B"}},
        {"SELECT seq'x' FROM T WHERE X=:B", "SELECT seq'x' FROM T WHERE X=?", {"B"}},
        {"SELECT 10-:A, 4/:B FROM T", "SELECT 10-?, 4/? FROM T", {"A", "B"}},
        {"SELECT * FROM T WHERE D = :DIA||'/'||:MES AND E=:DIA", "SELECT * FROM T WHERE D = ?||'/'||? AND E=?",
         {"DIA", "MES", "DIA"}},
        {"SELECT 'unterminated :A", "SELECT 'unterminated :A", {}},
    };
    // The unterminated-quote case treats the rest of the text as a literal, so it yields no names
    // and leaves the text unchanged.
    for (const auto &c : cases) {
        const PositionalSql result = toPositional(QString::fromUtf8(c.sql));
        EXPECT_EQ(result.sql, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(result.names, c.names) << c.sql;
    }
}

// Statements that define stored code keep their :name variables untouched and report no
// parameters, in any case and after leading spaces or a comment.
TEST(NamedParameters, CodeDefinitionsKeepTheirVariables)
{
    const char *statements[] = {
        "CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = :A; SUSPEND; END",
        "  create or alter trigger T for X before insert as begin new.A = :v; end",
        "RECREATE VIEW V AS SELECT 1 FROM RDB$DATABASE",
        "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN SELECT 1 FROM RDB$DATABASE INTO :N; SUSPEND; END",
        "/* header */ ALTER PROCEDURE P AS BEGIN EXIT; END",
    };
    for (const char *sql : statements) {
        const PositionalSql result = toPositional(QString::fromUtf8(sql));
        EXPECT_EQ(result.sql, QString::fromUtf8(sql));
        EXPECT_TRUE(result.names.isEmpty()) << sql;
    }
    // EXECUTE PROCEDURE only calls code, so its :A is still a parameter.
    EXPECT_EQ(toPositional(QStringLiteral("EXECUTE PROCEDURE P(:A)")).names, QStringList{QStringLiteral("A")});
}

TEST(NamedParameters, ReplacedByLiteralsOnOneLine)
{
    // The map is keyed "Nome", while the SQL writes :NOME, so the lookup must ignore case; AUSENTE
    // is absent from the map on purpose.
    const QVariantMap values{
        {QStringLiteral("MES"), QStringLiteral("12")},
        {QStringLiteral("Nome"), QStringLiteral("D'Ávila")},
        {QStringLiteral("DIA"), QDate(2009, 12, 31)},
        {QStringLiteral("N"), 7},
        {QStringLiteral("V"), 1.5},
        {QStringLiteral("NULO"), QVariant()},
        {QStringLiteral("SIM"), true},
    };
    const struct
    {
        const char *sql;
        const char *literal;
    } cases[] = {
        {"SELECT * FROM T WHERE A <= :MES AND B = :mes", "SELECT * FROM T WHERE A <= '12' AND B = '12'"},
        {"WHERE NOME = :NOME", "WHERE NOME = 'D''Ávila'"},
        {"WHERE D <= :DIA AND N = :N AND V = :V", "WHERE D <= '2009-12-31' AND N = '7' AND V = '1.5'"},
        {"WHERE A = :NULO OR B = :AUSENTE OR C = :SIM", "WHERE A = NULL OR B = NULL OR C = TRUE"},
        {"SELECT 1 -- :MES\nFROM T /* :N */ WHERE X = :N", "SELECT 1 FROM T WHERE X = '7'"},
        {"SELECT A,\n       B\r\n  FROM T\n WHERE C=:N\n", "SELECT A, B FROM T WHERE C='7'"},
        {"SELECT ':MES\n  x', \":MES\" FROM T WHERE X=:MES", "SELECT ':MES\n  x', \":MES\" FROM T WHERE X='12'"},
        {"SELECT q'{:MES}' FROM T WHERE X=:N", "SELECT q'{:MES}' FROM T WHERE X='7'"},
        {"SELECT 10-:N, 4/:N FROM T", "SELECT 10-'7', 4/'7' FROM T"},
        {"EXECUTE BLOCK AS\n  DECLARE X INTEGER;\nBEGIN X = :X; END", "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = :X; END"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(literalSql(QString::fromUtf8(c.sql), values), QString::fromUtf8(c.literal)) << c.sql;
}
