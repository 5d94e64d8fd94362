// Revenue file: months up to the reference month, bimester targets, lines left out, the
// entity check, the count of written records, and the grouped monthly sums.
#include "support/generatorharness.h"

#include "data/database.h"
#include "generation/generators/generators.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace sigap;
using test::valueOf;
using test::XmlRecord;

namespace {

// Month names in calendar order; element names are "recRealizada" plus one of these, so index 0 is
// January.
const char *const kMonths[12] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                 "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// SetUp gives six revenue lines, covering the reasons a line is or is not written; receipt numbers
// come from a counter so every RECEIT row has its own NLANC.
class ReceitaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &inst = h.inst;
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "FUNDO SEM CODIGO"}});

        // At reference month 03 this line realizes 60+40=100.00 in January, 50.25 in February and
        // 10.00 in March, leaving out April and 2008. Its targets pair up by bimester: 100+50=150,
        // 10+20=30, 1+2=3, 4+0=4, 0+0=0 and 0.5+0.25=0.75.
        line(1, 1, "1112.02.00");
        receipt(1, QDate(2009, 1, 10), 60.0);
        receipt(1, QDate(2009, 1, 20), 40.0);
        receipt(1, QDate(2009, 2, 5), 50.25);
        receipt(1, QDate(2009, 3, 31), 10.0);
        receipt(1, QDate(2009, 4, 1), 999.0);  // after the reference month
        receipt(1, QDate(2008, 3, 1), 777.0);  // another year
        target("1112.02.00", {100, 50, 10, 20, 1, 2, 4, 0, 0, 0, 0.5, 0.25});

        line(2, 1, "1113.00.00"); // targets, and receipts only after the month
        receipt(2, QDate(2009, 5, 1), 30.0);
        target("1113.00.00", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});

        line(3, 1, "9999.01.00", "S"); // extra-budgetary revenue
        receipt(3, QDate(2009, 1, 10), 15.0);

        line(4, 2, "1121.00.00"); // entity without code, targets only
        target("1121.00.00", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

        line(5, 2, "1122.00.00"); // entity without code, collected in March
        receipt(5, QDate(2009, 3, 2), 5.0);

        line(6, 1, "1114.00.00"); // neither receipts nor targets
    }

    void line(int ficha, int empresa, const QString &codre, const QString &extra = QStringLiteral("N"))
    {
        h.inst.insert("RECDIS", {{"FICHA", ficha}, {"EMPRESA", empresa}, {"CODRE", codre}, {"EXTRA", extra}});
    }

    // Pre-increments the counter so the first receipt gets NLANC 1; DTLAN and DTREC carry the same
    // date.
    void receipt(int ficha, const QDate &data, double valor)
    {
        h.inst.insert("RECEIT", {{"NLANC", ++lancamentos}, {"FICHA", ficha}, {"DTLAN", data}, {"DTREC", data},
                                 {"VAREC", valor}});
    }

    // Writes one PREREC row, keyed by revenue code, with one value per month column; months must
    // hold at least twelve entries because it is indexed up to 11.
    void target(const QString &codre, const QList<double> &months)
    {
        static const char *const columns[12] = {"VJANEIRO", "VFEVEREIRO", "VMARCO",    "VABRIL",
                                                "VMAIO",    "VJUNHO",     "VJULHO",    "VAGOSTO",
                                                "VSETEMBRO", "VOUTUBRO",  "VNOVEMBRO", "VDEZEMBRO"};
        QVariantMap v{{"CODRE", codre}};
        for (int m = 0; m < 12; ++m)
            v.insert(QString::fromLatin1(columns[m]), months[m]);
        h.inst.insert("PREREC", v);
    }

    // Reads the twelve realized values of a record in month order, January first, so a whole year
    // is compared at once.
    QStringList monthValues(const XmlRecord &r) const
    {
        QStringList values;
        for (const char *m : kMonths)
            values << valueOf(r, QStringLiteral("recRealizada") + QString::fromLatin1(m));
        return values;
    }

    int lancamentos = 0;
    test::GeneratorHarness h;
};

// Only 1112.02.00 and 1122.00.00 collected up to March. 1113 collects only in May, 1121 has only
// targets, 1114 has neither, and 9999 is extra-budgetary, so two records are expected.
TEST_F(ReceitaTest, WritesLinesThatCollectedUpToTheMonth)
{
    h.generate(generators::Receita(), QStringLiteral("03"));

    const QList<XmlRecord> recs = h.records(QStringLiteral("Receita"));
    ASSERT_EQ(recs.size(), 2);

    // Entity code "12" is the CODAUDESP of entity 1. The account code is the revenue code without
    // dots, filled with zeros to twenty digits: 1112.02.00 gives 11120200000000000000.
    XmlRecord first{
        {"recCodigoEntidade", "12"},
        {"recMesAnoMovimento", "2009-03-31"},
        {"recCodigoContaReceita", "11120200000000000000"},
        {"recCodigoOrgaoUnidadeOrcamentaria", "0000"},
    };
    const char *const realized[12] = {"100.00", "50.25", "10.00", "0.00", "0.00", "0.00",
                                      "0.00",   "0.00",  "0.00",  "0.00", "0.00", "0.00"};
    for (int m = 0; m < 12; ++m)
        first.append({QStringLiteral("recRealizada") + QString::fromLatin1(kMonths[m]), realized[m]});
    const char *const targets[6] = {"150.00", "30.00", "3.00", "4.00", "0.00", "0.75"};
    for (int b = 0; b < 6; ++b)
        first.append({QStringLiteral("recMetaArrecadacao%1oBimestre").arg(b + 1), targets[b]});
    EXPECT_EQ(recs[0], first);

    // Entity 2 has no CODAUDESP, so this record carries an empty entity code along with its March
    // receipt of 5.00.
    EXPECT_EQ(valueOf(recs[1], "recCodigoContaReceita"), "11220000000000000000");
    EXPECT_EQ(valueOf(recs[1], "recCodigoEntidade"), "");
    EXPECT_EQ(monthValues(recs[1]),
              QStringList({"0.00", "0.00", "5.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));

    // Both lines of the entity without code are logged, also the one left out; the numbers
    // are the places among the lines taking part (1112, 1113, 1121, 1122).
    const QList<LogRecord> &log = h.run->log();
    ASSERT_EQ(log.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].ARQUIVO, "RECEITA.XML");
        EXPECT_EQ(log[i].LINHA, 3 + i);
        EXPECT_EQ(log[i].DESCRICAO, QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO"));
        EXPECT_EQ(log[i].RESOLVER, QStringLiteral("MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE"));
    }

    // The list row counts the records written, not the lines read.
    ASSERT_EQ(h.run->files().size(), 1);
    EXPECT_EQ(h.run->files()[0].name, "RECEITA.XML");
    EXPECT_EQ(h.run->files()[0].count, 2);
}

TEST_F(ReceitaTest, ReferenceMonthDecidesMonthsAndLines)
{
    // Month 01 writes only 1112.02.00, since 1122 collects in March. Month 05 adds 1113.00.00 (its
    // May receipt of 30) and 1122.00.00, and shows April's 999.00, while the 2008 receipt stays
    // out.
    const struct
    {
        const char *mes;
        QStringList codes;     // lines written
        QStringList firstLine; // monthly elements of 1112.02.00
    } cases[] = {
        {"01", {"11120200000000000000"},
         {"100.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"05", {"11120200000000000000", "11130000000000000000", "11220000000000000000"},
         {"100.00", "50.25", "10.00", "999.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mes);
        // Entity "00" takes every entity's lines; the file row count must equal the number of
        // lines written.
        h.generate(generators::Receita(), QString::fromLatin1(c.mes), QStringLiteral("00"));
        const QList<XmlRecord> recs = h.records(QStringLiteral("Receita"));
        QStringList codes;
        for (const XmlRecord &r : recs)
            codes << valueOf(r, "recCodigoContaReceita");
        EXPECT_EQ(codes, c.codes);
        ASSERT_FALSE(recs.isEmpty());
        EXPECT_EQ(monthValues(recs[0]), c.firstLine);
        EXPECT_EQ(h.run->files()[0].count, c.codes.size());
    }

    // With an entity chosen, only its lines (and both conditions) hold.
    h.generate(generators::Receita(), QStringLiteral("05"), QStringLiteral("02"));
    const QList<XmlRecord> recs = h.records(QStringLiteral("Receita"));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(valueOf(recs[0], "recCodigoContaReceita"), "11220000000000000000");
}

// The monthly sums are taken in one grouped pass; the rows must be those of twelve
// correlated sub-selects per line, in the same order.
TEST_F(ReceitaTest, GroupedMonthlySumsEqualPerLineSubSelects)
{
    // More receipts: refunds, several per month, every month, a second year.
    for (int m = 1; m <= 12; ++m) {
        receipt(2, QDate(2009, m, 3), 10.0 * m);
        receipt(2, QDate(2009, m, 28), -1.5);
        receipt(5, QDate(2010, m, 1), 3.0);
    }

    // Reference query: one row per line with twelve correlated sums for the year, the extra flag
    // derived from the "9999." prefix, and bimester targets joined only for non-extra lines.
    QString perLine = QStringLiteral(
        "SELECT DISTINCT A.CODRE, CASE WHEN SUBSTRING(A.CODRE FROM 1 FOR 5) = '9999.' THEN 'S' ELSE 'N' END AS EXTRA, "
        "A.EMPRESA, B.CODAUDESP AS RECCODIGOENTIDADE, A.CODRE AS RECCONTARECEITA, "
        "CAST('0000' AS VARCHAR(4)) AS RECCODIGOORGAOUNIDADE");
    const char *const monthNames[12] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    // The month is padded to two digits, so m = 3 compares EXTRACT(MONTH) with '03'; COALESCE
    // turns a month without receipts into 0.
    for (int m = 1; m <= 12; ++m)
        perLine += QStringLiteral(", (SELECT COALESCE(SUM(RECEIT.VAREC),0) FROM RECEIT WHERE RECEIT.FICHA = A.FICHA "
                                  "AND EXTRACT(MONTH FROM RECEIT.DTREC) = '%1' AND EXTRACT(YEAR FROM RECEIT.DTREC) = :ANO) "
                                  "AS RECREALIZADA%2")
                       .arg(m, 2, 10, QLatin1Char('0'))
                       .arg(QString::fromLatin1(monthNames[m - 1]));
    perLine += QStringLiteral(
        ", COALESCE(C.VJANEIRO+C.VFEVEREIRO,0) AS RECMETAARRECADACAO1OBIMESTRE"
        ", COALESCE(C.VMARCO+C.VABRIL,0) AS RECMETAARRECADACAO2OBIMESTRE"
        ", COALESCE(C.VMAIO+C.VJUNHO,0) AS RECMETAARRECADACAO3OBIMESTRE"
        ", COALESCE(C.VJULHO+C.VAGOSTO,0) AS RECMETAARRECADACAO4OBIMESTRE"
        ", COALESCE(C.VSETEMBRO+C.VOUTUBRO,0) AS RECMETAARRECADACAO5OBIMESTRE"
        ", COALESCE(C.VNOVEMBRO+C.VDEZEMBRO,0) AS RECMETAARRECADACAO6OBIMESTRE "
        "FROM RECDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA "
        "LEFT JOIN PREREC C ON C.CODRE = A.CODRE AND A.EXTRA = 'N'");

    auto db = h.inst.database();
    for (const char *ano : {"2009", "2010", "2011"}) {
        SCOPED_TRACE(ano);
        const fb::Params params{{QStringLiteral("ANO"), QString::fromLatin1(ano)}};
        // Both queries run with the same ANO parameter on the same database; rows are compared by
        // index, so their order must agree too.
        const QList<QVariantMap> expected = db->rows(perLine, params);
        const QList<QVariantMap> actual = db->rows(generators::Receita().sql, params);
        ASSERT_EQ(actual.size(), expected.size());
        // RECDIS holds six lines and both entities exist in TABEMPRESA, so at least six rows must
        // come back for the comparison to mean anything.
        ASSERT_GE(expected.size(), 6);
        for (int i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            // QVariantMap keys are sorted, so this checks both queries return the same column
            // names; values are compared as text, so only their printed form must agree.
            ASSERT_EQ(actual[i].keys(), expected[i].keys());
            for (const QString &key : expected[i].keys())
                EXPECT_EQ(actual[i].value(key).toString(), expected[i].value(key).toString()) << qPrintable(key);
        }
    }
}

} // namespace
