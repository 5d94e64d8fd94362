// Liquidation file: the three kinds of rows, numbering, sign, history width, checks.
#include "support/generatorharness.h"

#include "generation/generators/generators.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>

using namespace sigap;
using test::valueOf;
using test::XmlRecord;

namespace {

// SetUp seeds entity 1 with a court code and entity 2 without, creditor 1 with a CPF and creditor
// 2 without, and four DESDIS lines. Commitments fix VADEM at 1000. Liquidations point at their
// commitment through PKEMP and carry a NUMSUB.
class LiquidacaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &inst = h.inst;
        // CODAUDESP is an integer here; it is still written as "12".
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "FUNDO SEM CODIGO"}});
        inst.insert("DESFOR", {{"CODIF", 1}, {"NOME", "PAPELARIA"}, {"INSMF", "123.456.789-09"}});
        inst.insert("DESFOR", {{"CODIF", 2}, {"NOME", "SEM DOCUMENTO"}});
        // budget line, remaining payables, extra-budgetary not remaining payable, entity 2
        line(10, 1, "N", "");
        line(20, 1, "S", "321100000000000");
        line(30, 1, "S", "218810000000000");
        line(40, 2, "N", "");
    }

    void line(int ficha, int empresa, const QString &extra, const QString &balco)
    {
        h.inst.insert("DESDIS", {{"FICHA", ficha}, {"EMPRESA", empresa}, {"PODER", "01"}, {"ORGAO", "002"},
                                 {"EXTRA", extra}, {"BALCO", balco}});
    }

    void commitment(int pkemp, int ficha, qint64 numero, const QDate &data, int codif, const QString &historico)
    {
        h.inst.insert("DESPES", {{"PKEMP", pkemp}, {"FICHA", ficha}, {"NEMPG", numero}, {"DATAE", data},
                                 {"VADEM", 1000.0}, {"CODIF", codif}, {"PRODU", historico}});
    }

    // The expected numbers are the commitment number followed by NUMSUB, with NUMSUB 0 shown as
    // 571 for commitment 57. NUMSUB 3 gives 573 and 6 on commitment 58 gives 586.
    void liquidation(int pkliq, int pkemp, int sub, const QDate &data, double valor)
    {
        h.inst.insert("DESLIQ", {{"PKLIQ", pkliq}, {"PKEMP", pkemp}, {"NUMSUB", sub}, {"DATAE", data},
                                 {"VADEM", valor}});
    }

    // The file's records ordered by liquidation number (the statement has no order).
    QList<XmlRecord> sortedRecords() const
    {
        QList<XmlRecord> recs = h.records(QStringLiteral("Liquidacao"));
        // Compares as integers, so "12345671" sorts after "586"; a text comparison would put it
        // first.
        std::sort(recs.begin(), recs.end(), [](const XmlRecord &a, const XmlRecord &b) {
            return valueOf(a, "liqNumeroLiquidacao").toLongLong() < valueOf(b, "liqNumeroLiquidacao").toLongLong();
        });
        return recs;
    }

    test::GeneratorHarness h;
};

TEST_F(LiquidacaoTest, ListsLiquidationsOfTheYearAndOfRemainingPayables)
{
    // Long and accented, to exercise how liqHistoricoLiquidacao is cleaned and cut.
    const QString longHistory = QStringLiteral("AQUISIÇÃO DE MATERIAL DE EXPEDIENTE PARA A SECRETARIA MUNICIPAL DE SAUDE E OUTRAS");
    commitment(1, 10, 57, QDate(2009, 2, 1), 1, longHistory);
    commitment(2, 20, 58, QDate(2008, 5, 5), 1, "RESTO A PAGAR DE 2008");
    commitment(3, 30, 59, QDate(2009, 1, 1), 1, "EXTRAORCAMENTARIA");
    // Seven-digit number on entity 2's line with creditor 2, so its record lacks both the entity
    // code and the document.
    commitment(4, 40, 1234567, QDate(2009, 1, 2), 2, "SETE DIGITOS");

    liquidation(1, 1, 0, QDate(2009, 3, 10), 100.0);
    liquidation(2, 1, 0, QDate(2009, 3, 10), 100.0);  // identical in every column: one record
    liquidation(3, 1, 3, QDate(2009, 3, 11), -20.0);  // annulment
    liquidation(4, 1, 4, QDate(2009, 4, 1), 30.0);    // after the reference month
    liquidation(5, 2, 1, QDate(2008, 12, 1), 40.0);   // remaining payable, earlier year
    liquidation(6, 2, 2, QDate(2009, 2, 1), 50.0);    // remaining payable, this year
    liquidation(7, 2, 5, QDate(2009, 6, 1), 60.0);    // remaining payable, after the month
    liquidation(8, 3, 1, QDate(2009, 1, 5), 70.0);    // extra-budgetary line: never listed
    liquidation(9, 4, 1, QDate(2009, 1, 5), 80.0);    // seven-digit commitment number
    liquidation(10, 2, 6, QDate(2007, 3, 1), 5.0);    // remaining payable, two years before

    // Ten liquidations, six records. Number 2 duplicates 1, 4 and 7 fall after March, and 8 is on
    // the extra-budgetary line.
    h.generate(generators::Liquidacao(), QStringLiteral("03"));

    const QList<XmlRecord> recs = sortedRecords();
    struct Expected
    {
        const char *numero, *empenho, *data, *valor, *sinal, *entidade, *cnpj;
    };
    // Liquidation 10 (2007) is still listed under its 2008 commitment, numbered 200800058. The
    // last row shows the year prefix put in front of all seven digits: 20091234567.
    const Expected expected[] = {
        {"571", "200900057", "2009-03-10", "100.00", "+", "12", "12345678909"},
        {"573", "200900057", "2009-03-11", "20.00", "-", "12", "12345678909"},
        {"581", "200800058", "2008-12-01", "40.00", "+", "12", "12345678909"},
        {"582", "200800058", "2009-02-01", "50.00", "+", "12", "12345678909"},
        {"586", "200800058", "2007-03-01", "5.00", "+", "12", "12345678909"},
        {"12345671", "20091234567", "2009-01-05", "80.00", "+", "", ""},
    };
    ASSERT_EQ(recs.size(), int(std::size(expected)));
    for (int i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected &e = expected[i];
        EXPECT_EQ(valueOf(recs[i], "liqNumeroLiquidacao"), e.numero);
        EXPECT_EQ(valueOf(recs[i], "liqEmpenhoNumero"), e.empenho);
        EXPECT_EQ(valueOf(recs[i], "liqDataLiquidacao"), e.data);
        EXPECT_EQ(valueOf(recs[i], "liqValorLiquidacao"), e.valor);
        EXPECT_EQ(valueOf(recs[i], "liqSinal"), e.sinal);
        EXPECT_EQ(valueOf(recs[i], "liqCodigoEntidade"), e.entidade);
        EXPECT_EQ(valueOf(recs[i], "liqCnpjCpf"), e.cnpj);
        // Every record carries the reference month's last day and an empty liqCodigoOperacao.
        EXPECT_EQ(valueOf(recs[i], "liqMesAnoMovimento"), "2009-03-31");
        EXPECT_EQ(valueOf(recs[i], "liqCodigoOperacao"), "");
    }

    // The first record whole: the history is the commitment's, cut to 59 characters.
    const XmlRecord first{
        {"liqCodigoEntidade", "12"},
        {"liqMesAnoMovimento", "2009-03-31"},
        {"liqEmpenhoNumero", "200900057"},
        {"liqNumeroLiquidacao", "571"},
        {"liqDataLiquidacao", "2009-03-10"},
        {"liqValorLiquidacao", "100.00"},
        {"liqSinal", "+"},
        {"liqHistoricoLiquidacao", "AQUISICAO DE MATERIAL DE EXPEDIENTE PARA A SECRETARIA MUNIC"},
        {"liqCodigoOperacao", ""},
        {"liqCnpjCpf", "12345678909"},
    };
    EXPECT_EQ(recs[0], first);

    // The entity without court code and the creditor without document: two lines of the
    // same record, numbered as the record's place in the file.
    const QList<XmlRecord> inFileOrder = h.records(QStringLiteral("Liquidacao"));
    int linha = 0;
    for (int i = 0; i < inFileOrder.size(); ++i)
        if (valueOf(inFileOrder[i], "liqNumeroLiquidacao") == "12345671")
            linha = i + 1;
    const QList<LogRecord> &log = h.run->log();
    // Both log lines belong to the seven-digit record; the other records have an entity code and a
    // document.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].ARQUIVO, "LIQUIDACAO.XML");
    EXPECT_EQ(log[0].LINHA, linha);
    EXPECT_EQ(log[0].DESCRICAO, QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO"));
    EXPECT_EQ(log[0].RESOLVER, QStringLiteral("MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE (EMPENHO Nº 1234567)"));
    EXPECT_EQ(log[1].LINHA, linha);
    EXPECT_EQ(log[1].DESCRICAO, QStringLiteral("CAMPO CNPJ/CPF NÃO PODE SER VAZIO"));
    EXPECT_EQ(log[1].RESOLVER,
              QStringLiteral("MÓDULO CONTAS - MENU CADASTRO AUXILIARES - FORNCEDORES (EMPENHO Nº 1234567)"));

    ASSERT_EQ(h.run->files().size(), 1);
    EXPECT_EQ(h.run->files()[0].name, "LIQUIDACAO.XML");
    // The count is six: the duplicate liquidation is not counted.
    EXPECT_EQ(h.run->files()[0].count, 6);
}

// All three liquidations are in a list from the first month that reaches them. In "02" the March
// liquidations are absent while the 2008 one (581) is present. In "12" nothing after March is
// added.
TEST_F(LiquidacaoTest, LiquidationOfTheYearAppearsOnceItsMonthIsReached)
{
    commitment(1, 10, 57, QDate(2009, 2, 1), 1, "MATERIAL DE EXPEDIENTE");
    commitment(2, 20, 58, QDate(2008, 5, 5), 1, "RESTO A PAGAR DE 2008");
    liquidation(1, 1, 0, QDate(2009, 3, 10), 100.0);
    liquidation(2, 2, 1, QDate(2008, 12, 1), 40.0);
    liquidation(3, 2, 2, QDate(2009, 3, 20), 50.0);

    const struct
    {
        const char *mes;
        QStringList numeros;
    } cases[] = {
        {"02", {"581"}},
        {"03", {"571", "581", "582"}},
        {"12", {"571", "581", "582"}},
    };
    // Each pass regenerates on the same harness, and the expected lists hold only that pass's
    // records.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mes);
        h.generate(generators::Liquidacao(), QString::fromLatin1(c.mes));
        QStringList numeros;
        for (const XmlRecord &r : sortedRecords())
            numeros << valueOf(r, "liqNumeroLiquidacao");
        EXPECT_EQ(numeros, c.numeros);
    }
}

} // namespace
