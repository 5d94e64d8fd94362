// Expense balance file: classification, the ten figures of a line, lines left out, the
// count, the entity check; and the grouped figures against the per-line statements.
#include "support/generatorharness.h"

#include "data/database.h"
#include "generation/generators/generators.h"
#include "sigap/valuehelpers.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace sigap;
using test::valueOf;
using test::XmlRecord;

namespace {

// The ten figures compared by figures(), in element order: the three credit kinds, reductions, the
// linked-resource pair, committed, liquidated, paid and the month's LRF limit.
const char *const kFigures[10] = {
    "bdeCreditoSuplementar",         "bdeCreditoEspecial",  "bdeCreditoExtraordinario",
    "bdeReducaoDotacoes",            "bdeSuplementacaoRecursoVinculado",
    "bdeReducaoPorRecursoVinculado", "bdeValorEmpenhado",   "bdeValorLiquidado",
    "bdeValorPago",                  "bdeValorLimitadoLRF",
};

class DespesaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entity 1 has court code 12; entity 2 has none, so its lines are written with an empty
        // entity code and logged.
        h.inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
        h.inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "FUNDO SEM CODIGO"}});
    }

    // A budget line; its project code carries the FICHA so that records can be told apart.
    void line(int ficha, const QVariant &especial, const QVariant &dotac, int empresa = 1,
              const QString &extra = QStringLiteral("N"))
    {
        // Every line shares one classification: CATEGORIA 3, GRUPO 1, MODALIDADE 90, ELEMENTO 11
        // and DESDOBRO 00 give bdeCodigoElemento 31901100000000000000, padded to twenty digits.
        h.inst.insert("DESDIS", {{"FICHA", ficha}, {"EMPRESA", empresa}, {"PODER", "01"}, {"ORGAO", "002"},
                                 {"FUNCAO", "04"}, {"SUBFUNCAO", "122"}, {"PROGRAMA", "0001"},
                                 {"PROJATIV", QString::number(ficha).rightJustified(4, QLatin1Char('0'))},
                                 {"CATEGORIA", "3"}, {"GRUPO", "1"}, {"MODALIDADE", "90"}, {"ELEMENTO", "11"},
                                 {"DESDOBRO", "00"}, {"VINGRUPO", "001"}, {"EXTRA", extra},
                                 {"ESPECIAL", especial}, {"DOTAC", dotac}});
    }
    void change(int ficha, const QDate &data, double valor, const QVariant &ie)
    {
        // keys is one counter for every table, so PKALD, PKEMP, PKLIQ and PKPAG values never
        // repeat within a test.
        h.inst.insert("DESALD", {{"PKALD", ++keys}, {"FICHA", ficha}, {"DTLAN", data}, {"VALOR", valor}, {"IE", ie},
                                 {"DECRETO", "1/2009"}});
    }
    void commitment(int ficha, const QDate &data, double valor)
    {
        h.inst.insert("DESPES", {{"PKEMP", ++keys}, {"FICHA", ficha}, {"NEMPG", keys}, {"DATAE", data},
                                 {"VADEM", valor}, {"CODIF", 1}});
        // Liquidations and payments attach to the latest commitment, so they must be added right
        // after the commitment they belong to.
        lastCommitment = keys;
    }
    void liquidation(const QDate &data, double valor)
    {
        h.inst.insert("DESLIQ", {{"PKLIQ", ++keys}, {"PKEMP", lastCommitment}, {"NUMSUB", 1}, {"DATAE", data},
                                 {"VADEM", valor}});
    }
    void payment(const QDate &data, double valor)
    {
        h.inst.insert("DESPAG", {{"PKPAG", ++keys}, {"PKEMP", lastCommitment}, {"NUMSUB", 1}, {"DTPAG", data},
                                 {"VAPAG", valor}});
    }
    void quota(int ficha, int mes, double valor)
    {
        // A monthly limit; the expected LRF figure is the quota of the run's month alone, not a
        // sum up to it.
        h.inst.insert("COTAS", {{"FICHA", ficha}, {"MES", mes}, {"VALOR", valor}});
    }

    // The written record of a line, found by its project code.
    XmlRecord recordOf(const QList<XmlRecord> &recs, int ficha) const
    {
        for (const XmlRecord &r : recs)
            if (valueOf(r, "bdeCodigoProjetoAtividade") == QString::number(ficha).rightJustified(4, QLatin1Char('0')))
                return r;
        // No line with this project code gives an empty record, which the checks for absent lines
        // rely on.
        return {};
    }

    QStringList figures(const XmlRecord &r) const
    {
        QStringList values;
        for (const char *f : kFigures)
            values << valueOf(r, QString::fromLatin1(f));
        return values;
    }

    int keys = 0;
    int lastCommitment = 0;
    test::GeneratorHarness h;
};

TEST_F(DespesaTest, WritesCommittedLinesWithTheirFigures)
{
    // Credit kind 'OR': +700 and -200 up to March; later and other-year changes ignored.
    line(1, "OR", 1000.0);
    change(1, QDate(2009, 2, 10), 700.0, 2);
    change(1, QDate(2009, 3, 10), -200.0, 1);
    change(1, QDate(2009, 4, 10), 300.0, 2);
    change(1, QDate(2008, 3, 10), 50.0, 2);
    // Committed 500 - 50 = 450, as the April 100 is out; liquidated 300; paid 200, as the April 50
    // is out; LRF limit 25, the March quota alone.
    commitment(1, QDate(2009, 1, 5), 500.0);
    liquidation(QDate(2009, 2, 1), 300.0);
    payment(QDate(2009, 3, 1), 200.0);
    payment(QDate(2009, 4, 1), 50.0);
    commitment(1, QDate(2009, 3, 5), -50.0);
    commitment(1, QDate(2009, 4, 5), 100.0);
    quota(1, 2, 10.0);
    quota(1, 3, 25.0);
    quota(1, 4, 40.0);

    // Without appropriation the line's changes are supplementary whatever its kind; origin
    // codes above 5 count in the linked-resource figures as well.
    line(2, "ES", 0.0);
    // DOTAC 0 with kind ES: 400 - 100 = 300 lands in supplementary, the positive IE 6 change gives
    // a linked supplement of 400, and the negative IE 7 change gives -100 both as a reduction and
    // as a linked reduction.
    change(2, QDate(2009, 1, 10), 400.0, 6);
    change(2, QDate(2009, 1, 11), -100.0, 7);
    commitment(2, QDate(2009, 3, 1), 100.0);

    line(3, "ES", 500.0); // special credit
    // Special credit 1000 - 300 = 700; the -300 with IE 8 is a reduction and a linked reduction,
    // while the 1000 with IE 3 is not linked.
    change(3, QDate(2009, 2, 1), 1000.0, 3);
    change(3, QDate(2009, 2, 2), -300.0, 8);
    commitment(3, QDate(2009, 2, 1), 10.0);

    line(4, "EX", 200.0); // extraordinary credit
    // 250 with IE 6 counts both as extraordinary credit and as linked supplement.
    change(4, QDate(2009, 3, 1), 250.0, 6);
    commitment(4, QDate(2009, 1, 1), 1.0);

    line(5, "OR", 100.0); // no commitment: left out, counted
    change(5, QDate(2009, 1, 1), 10.0, 2);
    line(7, "OR", 100.0); // committed only after the month: left out, counted
    commitment(7, QDate(2009, 4, 1), 5.0);
    line(6, "OR", 100.0, 1, "S"); // extra-budgetary: not a line of this file at all
    commitment(6, QDate(2009, 1, 1), 5.0);

    line(8, "OR", 60.0, 2); // entity without court code
    commitment(8, QDate(2009, 1, 1), 7.0);

    h.generate(generators::Despesa(), QStringLiteral("03"));
    const QList<XmlRecord> recs = h.records(QStringLiteral("BalanceteDespesa"));
    // Five records: FICHA 1, 2, 3, 4 and 8.
    ASSERT_EQ(recs.size(), 5);

    const XmlRecord first{
        {"bdeCodigoEntidade", "12"},
        {"bdeMesAnoMovimento", "2009-03-31"},
        {"bdeCodigoOrgao", "01"},
        {"bdeCodigoUnidadeOrcamentaria", "002"},
        {"bdeCodigoFuncao", "04"},
        {"bdeCodigoSubFuncao", "122"},
        {"bdeCodigoPrograma", "0001"},
        {"bdeCodigoProjetoAtividade", "0001"},
        {"bdeCodigoElemento", "31901100000000000000"},
        {"bdeCodigoRecursoVinculado", "001"},
        {"bdeDotacaoInicial", "1000.00"},
        {"bdeAtualizacaoMonetaria", "0.00"},
        {"bdeCreditoSuplementar", "500.00"},
        {"bdeCreditoEspecial", "0.00"},
        {"bdeCreditoExtraordinario", "0.00"},
        {"bdeReducaoDotacoes", "-200.00"},
        {"bdeSuplementacaoRecursoVinculado", "0.00"},
        {"bdeReducaoPorRecursoVinculado", "0.00"},
        {"bdeValorEmpenhado", "450.00"},
        {"bdeValorLiquidado", "300.00"},
        {"bdeValorPago", "200.00"},
        {"bdeValorLimitadoLRF", "25.00"},
        {"bdeValorRecomposicaoDotacaoLRF", "0.00"},
        {"bdeValorPrevisaoRealizacaoTerminoExercicioLRF", "1000.00"},
    };
    EXPECT_EQ(recordOf(recs, 1), first);

    const struct
    {
        int ficha;
        QStringList figures;
    } expected[] = {
        {2, {"300.00", "0.00", "0.00", "-100.00", "400.00", "-100.00", "100.00", "0.00", "0.00", "0.00"}},
        {3, {"0.00", "700.00", "0.00", "-300.00", "0.00", "-300.00", "10.00", "0.00", "0.00", "0.00"}},
        {4, {"0.00", "0.00", "250.00", "0.00", "250.00", "0.00", "1.00", "0.00", "0.00", "0.00"}},
        {8, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "7.00", "0.00", "0.00", "0.00"}},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.ficha);
        EXPECT_EQ(figures(recordOf(recs, e.ficha)), e.figures);
    }
    EXPECT_EQ(valueOf(recordOf(recs, 8), "bdeCodigoEntidade"), "");
    for (int absent : {5, 6, 7})
        EXPECT_TRUE(recordOf(recs, absent).isEmpty()) << absent;

    // One log line for the line of the entity without code, the last source row (the
    // lines come grouped by entity and FICHA).
    const QList<LogRecord> &log = h.run->log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].ARQUIVO, "BALANCETEDESPESA.XML");
    EXPECT_EQ(log[0].LINHA, 7);
    EXPECT_EQ(log[0].DESCRICAO, QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO"));
    EXPECT_EQ(log[0].RESOLVER, QStringLiteral("MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE"));

    // The list row counts every budget line read, written or not.
    ASSERT_EQ(h.run->files().size(), 1);
    EXPECT_EQ(h.run->files()[0].name, "BALANCETEDESPESA.XML");
    // Seven: FICHA 1 to 5, 7 and 8; FICHA 6, extra-budgetary, is not counted.
    EXPECT_EQ(h.run->files()[0].count, 7);
}

// The figures are computed with a few grouped statements per run; for every line and every
// month they must be what the ten statements per line give.
TEST_F(DespesaTest, GroupedFiguresEqualThePerLineStatements)
{
    struct Line
    {
        // A line's ESPECIAL and DOTAC; nulls and the kind XX are included on purpose.
        QVariant especial, dotac;
    };
    // Under SQL null rules a null ESPECIAL or DOTAC makes the kind conditions unknown, so such
    // lines, like XX, get 0.00 in the three credit kinds from the statements below.
    const QList<Line> lines = {
        {"OR", 1000.0}, {"OR", 0.0}, {"ES", 0.0}, {"ES", 300.0}, {"EX", 0.0},
        {"EX", 800.0},  {QVariant(), 50.0}, {"XX", 70.0}, {"ES", QVariant()},
    };
    // Each line takes eight consecutive origins out of these ten, so every line gets changes both
    // at and below IE 5 and above it.
    const QList<QVariant> origins = {QVariant(), 0, 1, 2, 3, 4, 5, 6, 7, 9};
    int n = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int ficha = 10 + i;
        line(ficha, lines[i].especial, lines[i].dotac);
        commitment(ficha, QDate(2009, 1, 2), 100.0 + i); // every line is written every month
        for (int k = 0; k < 8; ++k, ++n) {
            // n runs across all lines, so dates spread over the year: n = 1 gives 2009-06-02 and n
            // = 2 gives 2009-11-03; k = 7 puts each line's eighth movement in 2008, outside the
            // year.
            const QDate data(k == 7 ? 2008 : 2009, 1 + (n * 5) % 12, 1 + n % 28);
            // Every third n is negative and the cents 0.01 * n keep amounts distinct: n = 3 gives
            // -40.03.
            const double valor = (n % 3 == 0 ? -1 : 1) * (10.0 * (k + 1) + 0.01 * n);
            // Every eleventh change is zero, and every fourth commitment takes the opposite sign.
            change(ficha, data, n % 11 == 0 ? 0.0 : valor, origins[n % origins.size()]);
            commitment(ficha, data, n % 4 == 0 ? -valor : valor);
            liquidation(data.addDays(1), 0.5 * (k + 1));
            payment(data.addDays(2), 0.25 * (k + 1));
        }
        // Quotas come every one, two or three months by i % 3, so some months of a line have none
        // and expect 0.00.
        for (int m = 1; m <= 12; m += 1 + i % 3)
            quota(ficha, m, 1.5 * m + i);
    }
    // A line without any movement but a commitment, and changes of a line not in the file.
    line(40, "OR", 10.0);
    commitment(40, QDate(2009, 1, 3), 1.0);
    // FICHA 99 has no DESDIS row, so the inner joins below leave it out and the file must as well.
    change(99, QDate(2009, 1, 3), 123.0, 6);

    QList<int> fichas = {40};
    for (int i = 0; i < lines.size(); ++i)
        fichas << 10 + i;

    const QString y = h.inst.ano();
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const QString mes = QString::number(m).rightJustified(2, QLatin1Char('0'));
        // Each month is a new run over the same data: the change and movement figures add up to
        // the month, the quota is the month's own.
        h.generate(generators::Despesa(), mes);
        const QList<XmlRecord> recs = h.records(QStringLiteral("BalanceteDespesa"));
        ASSERT_EQ(recs.size(), fichas.size());

        for (int ficha : fichas) {
            SCOPED_TRACE(ficha);
            const QString f = QString::number(ficha);
            // %1 to %3 take month, year and FICHA, and %4 the condition that picks one figure; arg
            // with several strings fills the markers in that order.
            const QString alt = QStringLiteral(
                "SELECT COALESCE(SUM(B.VALOR),0) AS VALOR FROM DESDIS A INNER JOIN DESALD B ON B.FICHA = A.FICHA "
                "WHERE %4 AND EXTRACT(MONTH FROM B.DTLAN) <= '%1' AND EXTRACT(YEAR FROM B.DTLAN) = '%2' "
                "AND A.FICHA = '%3'");
            // In the order of kFigures: the first three split credits by kind, with DOTAC 0
            // falling into supplementary, and the next three take negative changes and the
            // linked-resource changes with IE above 5.
            const QStringList statements = {
                alt.arg(mes, y, f, "(A.DOTAC = 0 or A.ESPECIAL = 'OR')"),
                alt.arg(mes, y, f, "A.DOTAC <> 0 AND A.ESPECIAL = 'ES'"),
                alt.arg(mes, y, f, "A.DOTAC <> 0 AND A.ESPECIAL = 'EX'"),
                alt.arg(mes, y, f, "B.VALOR < 0"),
                alt.arg(mes, y, f, "B.IE > 5 AND B.VALOR > 0"),
                alt.arg(mes, y, f, "B.IE > 5 AND B.VALOR < 0"),
                QStringLiteral("SELECT COALESCE(SUM(A.VADEM),0) AS VALOR FROM DESPES A WHERE EXTRACT(MONTH FROM "
                               "A.DATAE) <= '%1' AND EXTRACT(YEAR FROM A.DATAE) = '%2' AND A.FICHA = '%3'")
                    .arg(mes, y, f),
                QStringLiteral("SELECT COALESCE(SUM(A.VADEM),0) AS VALOR FROM VIEWLIQ A WHERE EXTRACT(MONTH FROM "
                               "A.DATAE) <= '%1' AND EXTRACT(YEAR FROM A.DATAE) = '%2' AND A.FICHA = '%3'")
                    .arg(mes, y, f),
                QStringLiteral("SELECT COALESCE(SUM(A.VAPAG),0) AS VALOR FROM VIEWVAPAG A WHERE EXTRACT(MONTH FROM "
                               "A.DTPAG) <= '%1' AND EXTRACT(YEAR FROM A.DTPAG) = '%2' AND A.FICHA = '%3'")
                    .arg(mes, y, f),
                QStringLiteral("SELECT COALESCE(SUM(A.VALOR),0) AS VALOR FROM COTAS A WHERE A.MES = '%1' AND "
                               "A.FICHA = '%2'")
                    .arg(mes, f),
            };
            QStringList expected;
            for (const QString &sql : statements)
                expected << FORMATA_VALOR(ARREDONDA2(h.db->rows(sql).value(0).value("VALOR").toDouble()));
            EXPECT_EQ(figures(recordOf(recs, ficha)), expected);
        }
    }
}

} // namespace
