// Payment file: payments of the year up to the month, remaining payables with their
// previous-year unit, numbering, sign; nothing is ever logged.
#include "support/generatorharness.h"

#include "generation/generators/generators.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>

using namespace sigap;
using test::valueOf;
using test::XmlRecord;

namespace {

// Each helper inserts one row into the harness installation's tables; a test builds its lines,
// commitments and payments through them and then runs the payment generator once.
class PagamentoTest : public ::testing::Test
{
protected:
    // Inserts a DESDIS line with power 01 and organ 002 fixed, which is why an ordinary payment is
    // expected with debit unit "01002"; EXTRA "S" with a BALCO account marks a remaining payable
    // or an extra-budgetary line, depending on the account.
    void line(int ficha, int empresa, const QString &extra, const QString &balco)
    {
        h.inst.insert("DESDIS", {{"FICHA", ficha}, {"EMPRESA", empresa}, {"PODER", "01"}, {"ORGAO", "002"},
                                 {"EXTRA", extra}, {"BALCO", balco}});
    }

    // Inserts a DESPES commitment with a fixed value, code and a text holding an ampersand; keys
    // given in extra replace these defaults, because QVariantMap::insert overwrites an existing
    // key.
    void commitment(int pkemp, int ficha, qint64 numero, const QDate &data, const QVariantMap &extra = {})
    {
        QVariantMap v{{"PKEMP", pkemp}, {"FICHA", ficha}, {"NEMPG", numero}, {"DATAE", data},
                      {"VADEM", 1000.0}, {"CODIF", 1}, {"PRODU", "PAGAMENTO DE FORNECEDOR & CIA"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        h.inst.insert("DESPES", v);
    }

    // Inserts a DESPAG payment; a negative value stands for a reversal and is expected as its
    // absolute value with sign "-".
    void payment(int pkpag, int pkemp, int sub, const QDate &data, double valor)
    {
        h.inst.insert("DESPAG", {{"PKPAG", pkpag}, {"PKEMP", pkemp}, {"NUMSUB", sub}, {"DTPAG", data},
                                 {"VAPAG", valor}});
    }

    test::GeneratorHarness h;
};

TEST_F(PagamentoTest, ListsPaymentsOfTheYearUpToTheMonth)
{
    h.inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
    h.inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "FUNDO SEM CODIGO"}});
    line(10, 1, "N", "");
    line(20, 1, "S", "321100000000000");
    line(30, 1, "S", "218810000000000"); // extra-budgetary, not a remaining payable
    line(40, 2, "N", "");

    commitment(1, 10, 57, QDate(2009, 2, 1));
    commitment(2, 20, 58, QDate(2008, 5, 5), {{"CODLO_ANT", "0201"}});
    commitment(3, 30, 59, QDate(2009, 1, 1));
    commitment(4, 40, 1234567, QDate(2009, 1, 2));

    payment(1, 1, 0, QDate(2009, 3, 5), 100.0);
    payment(2, 1, 2, QDate(2009, 3, 6), -30.0);  // reversed payment
    payment(3, 1, 3, QDate(2009, 4, 1), 10.0);   // after the reference month
    payment(4, 2, 1, QDate(2009, 1, 10), 40.0);  // remaining payable
    payment(5, 2, 2, QDate(2008, 12, 20), 20.0); // another year
    payment(6, 3, 1, QDate(2009, 1, 10), 60.0);  // extra-budgetary line
    payment(7, 4, 1, QDate(2009, 2, 10), 80.0);  // seven-digit commitment, entity without code

    h.generate(generators::Pagamento(), QStringLiteral("03"));

    QList<XmlRecord> recs = h.records(QStringLiteral("Pagamento"));
    // Sorts numerically by payment number because the test fixes no output order; numeric order
    // also puts 12345671 last.
    std::sort(recs.begin(), recs.end(), [](const XmlRecord &a, const XmlRecord &b) {
        return valueOf(a, "pagNumeroPagamento").toLongLong() < valueOf(b, "pagNumeroPagamento").toLongLong();
    });

    const QString zeros(20, QLatin1Char('0'));
    // The commitment number is the commitment's year followed by its number in five digits: 2009
    // and 57 give 200900057. The payment number is the commitment number followed by the sub
    // number, with sub 0 expected as 1 (571). The history loses the ampersand and keeps one blank
    // between words.
    const XmlRecord first{
        {"pagCodigoEntidade", "12"},
        {"pagMesAnoMovimento", "2009-03-31"},
        {"pagEmpenhoNumero", "200900057"},
        {"pagNumeroPagamento", "571"},
        {"pagNumeroLiquidacao", "571"},
        {"pagDataPagamento", "2009-03-05"},
        {"pagValorPagamento", "100.00"},
        {"pagSinalPagamento", "+"},
        {"pagHistoricoPagamento", "PAGAMENTO DE FORNECEDOR CIA"},
        {"pagCodigoOperacao", ""},
        {"pagDebitoCodigoContaBalancete", zeros},
        {"pagDebitoCodigoOrgaoUnidadeOrcamentaria", "01002"},
        {"pagCreditoCodigoContaBalanceteVerificacao", zeros},
        {"pagCreditoOrgaoUnidadeOrcamentaria", "0100"},
    };
    ASSERT_EQ(recs.size(), 4);
    EXPECT_EQ(recs[0], first);

    struct Expected
    {
        const char *numero, *empenho, *valor, *sinal, *entidade, *debito, *credito;
    };
    // Row 572 is the reversed -30.00 payment. Row 581 is the remaining payable: its year comes
    // from its 2008 commitment, and its CODLO_ANT "0201" appears on both sides. Row 12345671 keeps
    // all seven digits after the year and has entity code "0", since entity 2 has no CODAUDESP.
    const Expected expected[] = {
        {"571", "200900057", "100.00", "+", "12", "01002", "0100"},
        {"572", "200900057", "30.00", "-", "12", "01002", "0100"},
        {"581", "200800058", "40.00", "+", "12", "0201", "0201"},
        {"12345671", "20091234567", "80.00", "+", "0", "01002", "0100"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Expected &e = expected[i];
        EXPECT_EQ(valueOf(recs[i], "pagNumeroPagamento"), e.numero);
        EXPECT_EQ(valueOf(recs[i], "pagNumeroLiquidacao"), e.numero);
        EXPECT_EQ(valueOf(recs[i], "pagEmpenhoNumero"), e.empenho);
        EXPECT_EQ(valueOf(recs[i], "pagValorPagamento"), e.valor);
        EXPECT_EQ(valueOf(recs[i], "pagSinalPagamento"), e.sinal);
        EXPECT_EQ(valueOf(recs[i], "pagCodigoEntidade"), e.entidade);
        EXPECT_EQ(valueOf(recs[i], "pagDebitoCodigoOrgaoUnidadeOrcamentaria"), e.debito);
        EXPECT_EQ(valueOf(recs[i], "pagCreditoOrgaoUnidadeOrcamentaria"), e.credito);
    }

    // The entity without code yields "0" rather than a log entry, so the log stays empty; the file
    // row counts the four written records.
    EXPECT_TRUE(h.run->log().isEmpty());
    ASSERT_EQ(h.run->files().size(), 1);
    EXPECT_EQ(h.run->files()[0].name, "PAGAMENTO.XML");
    EXPECT_EQ(h.run->files()[0].count, 4);
    EXPECT_EQ(h.run->files()[0].status, FileStatus::Success);
}

// The history is the first 255 characters of the commitment's text, however long it is
// (short, just over the field, longer than the engine's largest plain text) or absent.
TEST_F(PagamentoTest, HistoryIsTheStartOfTextsOfAnyLength)
{
    h.inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
    line(10, 1, "N", "");
    const QString longText = QStringLiteral("ABCDEFGHIJ").repeated(1000); // 10,000 characters
    // 256 characters, one more than the field holds, so only the first 255 (ending at the Y) are
    // expected.
    const QString overField = QStringLiteral("X").repeated(254) + QStringLiteral("YZ");
    // A null PRODU is expected to give an empty history.
    const struct
    {
        QVariant produ;
        QString historico;
    } cases[] = {
        {QStringLiteral("CURTO"), QStringLiteral("CURTO")},
        {overField, overField.left(255)},
        {longText, longText.left(255)},
        {QVariant(), QString()},
    };
    // n numbers commitments, payments and commitment numbers alike, so with sub 0 the payment
    // numbers come out as 11, 21, 31 and 41, and the numeric sort keeps the order of the cases.
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        commitment(n, 10, n, QDate(2009, 1, 5), {{"PRODU", c.produ}});
        payment(n, n, 0, QDate(2009, 2, 1), 10.0);
    }

    h.generate(generators::Pagamento(), QStringLiteral("02"));

    QList<XmlRecord> recs = h.records(QStringLiteral("Pagamento"));
    ASSERT_EQ(recs.size(), n);
    std::sort(recs.begin(), recs.end(), [](const XmlRecord &a, const XmlRecord &b) {
        return valueOf(a, "pagNumeroPagamento").toLongLong() < valueOf(b, "pagNumeroPagamento").toLongLong();
    });
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(valueOf(recs[i], "pagHistoricoPagamento"), cases[i].historico);
    }
}

} // namespace
