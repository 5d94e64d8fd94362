// Decree file: one record per law, credit kind and origin among the changes of the period,
// totals over every change of the decree, the law of the decree or of the budget, checks.
#include "support/generatorharness.h"

#include "generation/generators/generators.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>

using namespace sigap;
using test::valueOf;
using test::XmlRecord;

namespace {

// One entity, three budget lines of kinds OR, ES and EX, and four decrees whose changes cover the
// period, the totals, a missing law and the budget-law origin.
class DecretoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &inst = h.inst;
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
        // supplementary, special and extraordinary lines
        inst.insert("DESDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"ESPECIAL", "OR"}, {"DOTAC", 1000.0}});
        inst.insert("DESDIS", {{"FICHA", 2}, {"EMPRESA", 1}, {"ESPECIAL", "ES"}, {"DOTAC", 500.0}});
        inst.insert("DESDIS", {{"FICHA", 3}, {"EMPRESA", 1}, {"ESPECIAL", "EX"}, {"DOTAC", 300.0}});

        // Decree 10/2009 changes FICHA 1 and 2 in February and FICHA 1 and 3 in May. Its March
        // records show credit 1000 + 500 + 50 = 1550 and reduction 200 from the IE 1 change, so
        // the totals take every change of the decree whatever its date.
        decree("10/2009", QDate(2009, 2, 15), "5/2009", QDate(2009, 1, 10), "ABRE CRÉDITO SUPLEMENTAR & ESPECIAL");
        change("10/2009", 1, QDate(2009, 2, 15), 1000.0, 3);
        change("10/2009", 2, QDate(2009, 2, 15), 500.0, 3);
        change("10/2009", 1, QDate(2009, 5, 2), 50.0, 3);  // later: only in the totals
        change("10/2009", 3, QDate(2009, 5, 2), 200.0, 1); // reduction, later

        // No law and no law date: its record is written with both fields empty and logged twice.
        decree("11/2009", QDate(2009, 3, 1), QVariant(), QVariant(), "SEM LEI");
        change("11/2009", 1, QDate(2009, 3, 1), 100.0, 0); // origin code 0

        // Its only change is in April, so it is absent in March and listed in April.
        decree("12/2009", QDate(2009, 4, 2), "6/2009", QDate(2009, 1, 10), "SO DEPOIS DO MES");
        change("12/2009", 1, QDate(2009, 4, 2), 70.0, 2);

        decree("13/2009", QDate(2009, 3, 20), "7/2009", QDate(2009, 3, 1), "RECURSO VINCULADO");
        change("13/2009", 3, QDate(2009, 3, 20), 80.0, 6); // authorised by the budget law
    }

    void decree(const QString &numero, const QDate &data, const QVariant &lei, const QVariant &dataLei,
                const QString &historico)
    {
        h.inst.insert("CADDECRETO", {{"DECRETO", numero}, {"DTLAN", data}, {"LEI", lei}, {"DTLEI", dataLei},
                                     {"HISTORICO", historico}});
    }
    void change(const QString &decreto, int ficha, const QDate &data, double valor, int ie)
    {
        // PKALD from the keys counter keeps every change's key distinct.
        h.inst.insert("DESALD", {{"PKALD", ++keys}, {"FICHA", ficha}, {"DTLAN", data}, {"VALOR", valor},
                                 {"IE", ie}, {"DECRETO", decreto}});
    }

    // Records ordered by decree number and credit kind (the statement has no order).
    QList<XmlRecord> sortedRecords() const
    {
        QList<XmlRecord> recs = h.records(QStringLiteral("Decreto"));
        // The key joins decree number and kind as text; all numbers here have the same length, so
        // text order matches numeric order, as in 10/20091 before 10/20092 before 11/20091.
        std::sort(recs.begin(), recs.end(), [](const XmlRecord &a, const XmlRecord &b) {
            return valueOf(a, "decNumeroDecreto") + valueOf(a, "decTipoCreditoAdicional")
                 < valueOf(b, "decNumeroDecreto") + valueOf(b, "decTipoCreditoAdicional");
        });
        return recs;
    }

    int keys = 0;
    test::GeneratorHarness h;
};

TEST_F(DecretoTest, ListsDecreesOfThePeriod)
{
    // Budget law of exercise 2009, which 13/2009 with IE 6 is expected to carry.
    h.inst.insert("PARAMORC", {{"EXERCICIO", "2009"}, {"LEI", "100/2008"}, {"DTLEI", QDate(2008, 12, 20)}});
    h.generate(generators::Decreto(), QStringLiteral("03"));
    const QList<XmlRecord> recs = sortedRecords();

    // decSinopse drops the accent and the & of the decree's text and collapses its spaces;
    // decMesAnoMovimento is the last day of the chosen month.
    const XmlRecord first{
        {"decCodigoEntidade", "12"},
        {"decMesAnoMovimento", "2009-03-31"},
        {"decNumeroLei", "5/2009"},
        {"decDataLei", "2009-01-10"},
        {"decNumeroDecreto", "10/2009"},
        {"decDataDecreto", "2009-02-15"},
        {"decValorCreditoAdicional", "1550.00"},
        {"decValorReducaoDotacao", "200.00"},
        {"decTipoCreditoAdicional", "1"},
        {"decOrigemRecurso", "1"},
        {"decSinopse", "ABRE CREDITO SUPLEMENTAR ESPECIAL"},
    };
    ASSERT_EQ(recs.size(), 4);
    EXPECT_EQ(recs[0], first);

    const struct
    {
        const char *decreto, *lei, *dataLei, *credito, *reducao, *tipo, *origem;
    } expected[] = {
        {"10/2009", "5/2009", "2009-01-10", "1550.00", "200.00", "1", "1"},
        // the same decree on a special-credit line: same totals
        {"10/2009", "5/2009", "2009-01-10", "1550.00", "200.00", "2", "1"},
        {"11/2009", "", "", "100.00", "0.00", "1", "0"},
        // origin code above 5: the budget law
        {"13/2009", "100/2008", "2008-12-20", "80.00", "0.00", "3", "5"},
    };
    // One record per credit kind of the lines a decree changed in the period: 10/2009 touched
    // FICHA 1 (OR, kind 1) and FICHA 2 (ES, kind 2) in February and FICHA 3 only in May, so it has
    // no kind 3 record.
    for (int i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &e = expected[i];
        EXPECT_EQ(valueOf(recs[i], "decNumeroDecreto"), e.decreto);
        EXPECT_EQ(valueOf(recs[i], "decNumeroLei"), e.lei);
        EXPECT_EQ(valueOf(recs[i], "decDataLei"), e.dataLei);
        EXPECT_EQ(valueOf(recs[i], "decValorCreditoAdicional"), e.credito);
        EXPECT_EQ(valueOf(recs[i], "decValorReducaoDotacao"), e.reducao);
        EXPECT_EQ(valueOf(recs[i], "decTipoCreditoAdicional"), e.tipo);
        EXPECT_EQ(valueOf(recs[i], "decOrigemRecurso"), e.origem);
    }

    // The decree without law: two lines for its record.
    const QList<XmlRecord> inFileOrder = h.records(QStringLiteral("Decreto"));
    // LINHA is the 1-based position in the file, so it is taken from the records in file order,
    // not from the sorted list.
    int linha = 0;
    for (int i = 0; i < inFileOrder.size(); ++i)
        if (valueOf(inFileOrder[i], "decNumeroDecreto") == "11/2009")
            linha = i + 1;
    const QString where = QStringLiteral("MÓDULO CONTAS - MENU DESPESA - MANUTENCAO DE DOTACAO - SUPLEMENTACAO ");
    const QList<LogRecord> &log = h.run->log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].ARQUIVO, "DECRETO.XML");
    EXPECT_EQ(log[0].LINHA, linha);
    EXPECT_EQ(log[0].DESCRICAO, "CAMPO NUMERO DA LEI NAO PODE SER VAZIO");
    EXPECT_EQ(log[0].RESOLVER, where);
    EXPECT_EQ(log[1].LINHA, linha);
    EXPECT_EQ(log[1].DESCRICAO, "CAMPO DATA DA LEI NAO PODE SER VAZIO");
    EXPECT_EQ(log[1].RESOLVER, where);

    ASSERT_EQ(h.run->files().size(), 1);
    EXPECT_EQ(h.run->files()[0].name, "DECRETO.XML");
    EXPECT_EQ(h.run->files()[0].count, 4);

    // Once its changes are reached, the later decree is listed.
    h.generate(generators::Decreto(), QStringLiteral("04"));
    QStringList decretos;
    for (const XmlRecord &r : sortedRecords())
        decretos << valueOf(r, "decNumeroDecreto");
    EXPECT_EQ(decretos, QStringList({"10/2009", "10/2009", "11/2009", "12/2009", "13/2009"}));
}

// Without budget parameters the decrees are still listed; a change under the budget law
// then has no law, which is logged.
TEST_F(DecretoTest, DecreesAreListedWithoutBudgetParameters)
{
    // Same data without PARAMORC: 13/2009 keeps its record with an empty law, and the log holds
    // four rows against two when the budget law exists.
    h.generate(generators::Decreto(), QStringLiteral("03"));
    const QList<XmlRecord> recs = sortedRecords();
    QStringList decretos;
    for (const XmlRecord &r : recs)
        decretos << valueOf(r, "decNumeroDecreto") + ":" + valueOf(r, "decNumeroLei");
    EXPECT_EQ(decretos, QStringList({"10/2009:5/2009", "10/2009:5/2009", "11/2009:", "13/2009:"}));
    EXPECT_EQ(h.run->log().size(), 4);
}

} // namespace
