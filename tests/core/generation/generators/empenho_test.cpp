// Commitment file: classification of the year and of remaining payables, numbering, sign,
// checks, order by number.
#include "support/generatorharness.h"

#include "generation/generators/generators.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace sigap;
using test::valueOf;
using test::XmlRecord;

namespace {

// SetUp seeds entity 1 with court code "12" and entity 2 without one, plus three creditors: one
// with a punctuated document, one whose INSMF is blanks and one with no INSMF. line and commitment
// then add DESDIS and DESPES rows to h.inst before generate runs.
class EmpenhoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &inst = h.inst;
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", "12"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "CAMARA"}});
        inst.insert("DESFOR", {{"CODIF", 1}, {"NOME", "PAPELARIA"}, {"INSMF", "12.345.678/0001-90"}});
        // Both the blank INSMF and the absent one are expected to give an empty empCnpjCpf and a
        // "CPF ... NÃO PODE SER VAZIO" log line.
        inst.insert("DESFOR", {{"CODIF", 2}, {"NOME", "SEM DOCUMENTO"}, {"INSMF", "  "}});
        inst.insert("DESFOR", {{"CODIF", 3}, {"NOME", "SEM DOCUMENTO NULO"}});
    }

    // withFuncao false leaves FUNCAO out of the row, so the missing-função check fires for
    // commitments on that line.
    void line(int ficha, int empresa, const QString &extra, const QString &balco, bool withFuncao = true)
    {
        auto &inst = h.inst;
        QVariantMap v{{"FICHA", ficha}, {"EMPRESA", empresa}, {"PODER", "01"}, {"ORGAO", "002"},
                      {"SUBFUNCAO", "122"}, {"PROGRAMA", "0001"}, {"PROJATIV", "2001"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"},
                      {"DESDOBRO", "00"}, {"VINGRUPO", "001"}, {"EXTRA", extra}, {"BALCO", balco},
                      {"DOTAC", 1000.0}, {"ESPECIAL", "OR"}};
        if (withFuncao)
            v.insert("FUNCAO", "04");
        inst.insert("DESDIS", v);
    }

    // historico and catec are QVariants so a test can pass a null value. The extra entries are
    // inserted last and replace any default with the same key; tests use them to add the
    // previous-year *_ANT classification.
    void commitment(int pkemp, int ficha, qint64 numero, const QDate &data, double valor, int codif,
                    const QVariant &historico, const QVariant &catec = QStringLiteral("3.3.90.30.01"),
                    const QVariantMap &extra = {})
    {
        QVariantMap v{{"PKEMP", pkemp}, {"FICHA", ficha}, {"NEMPG", numero}, {"DATAE", data},
                      {"VADEM", valor}, {"CODIF", codif}, {"PRODU", historico}, {"CATEC", catec},
                      {"VINGRUPO", "001"}, {"VINCODIGO", "5"}, {"TPEM", "OR"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        h.inst.insert("DESPES", v);
    }

    // The month is taken within 2009 and reported as its last day: "03" gives empMesAnoMovimento
    // 2009-03-31.
    void generate(const QString &mes) { h.generate(generators::EMPENHOS(), mes); }
    QList<XmlRecord> records() const { return h.records(QStringLiteral("Empenho")); }

    test::GeneratorHarness h;
};

TEST_F(EmpenhoTest, WritesCommitmentsOfTheYearAndRemainingPayablesByNumber)
{
    line(10, 1, "N", "");
    line(20, 1, "S", "321100000000000");
    line(30, 1, "S", "218810000000000"); // extra-budgetary, not a remaining payable
    line(40, 2, "N", "", false);          // entity without court code, line without função

    commitment(1, 10, 123, QDate(2009, 3, 15), 1500.5, 1, "AQUISIÇÃO DE MATERIAL & EXPEDIENTE");
    commitment(2, 10, 123456, QDate(2009, 3, 15), -200.0, 2, "ANULACAO");
    commitment(3, 10, 130, QDate(2009, 4, 1), 50.0, 1, "DEPOIS DO MES DE REFERENCIA");
    commitment(4, 20, 124, QDate(2008, 11, 20), 300.0, 1, "RESTO A PAGAR DE 2008", "3.1.90.11.00",
               {{"CODLO_ANT", "0203"}, {"CFPRO_ANT", "08.244.0002.2002"}, {"CATEC_ANT", "3.1.90.11"}});
    commitment(5, 30, 125, QDate(2009, 1, 5), 10.0, 1, "EXTRAORCAMENTARIA");
    // Zero value, creditor 3 with no INSMF and an empty history together give three log lines for
    // number 126.
    commitment(6, 10, 126, QDate(2009, 1, 10), 0.0, 3, "");
    commitment(7, 40, 127, QDate(2009, 2, 1), 10.0, 1, "123456789", QVariant());
    commitment(8, 10, 5, QDate(2008, 3, 1), 10.0, 1, "EXERCICIO ANTERIOR NAO RESTO");

    generate(QStringLiteral("03"));

    const QList<XmlRecord> recs = records();
    ASSERT_EQ(recs.size(), 5);

    // The first record, whole.
    const XmlRecord first{
        {"empCodigoEntidade", "12"},
        {"empMesAnoMovimento", "2009-03-31"},
        {"empCodigoOrgao", "1"},
        {"empCodigoUnidadeOrcamentaria", "2"},
        {"empCodigoFuncao", "4"},
        {"empCodigoSubFuncao", "122"},
        {"empCodigoPrograma", "1"},
        {"empCodigoProjetoAtividade", "2001"},
        {"empCodigoRubricaDespesa", "339030010000000"},
        {"empCodigoRecursoVinculado", "1"},
        {"empContrapartida", "5"},
        {"empNumero", "200900123"},
        {"empData", "2009-03-15"},
        {"empValor", "1500.50"},
        {"empSinalValor", "+"},
        {"empCnpjCpf", "12345678000190"},
        {"empHistorico", "AQUISICAO DE MATERIAL EXPEDIENTE"},
    };
    // Traced from commitment 1. The year 2009 is followed by 123 padded to five digits, giving
    // 200900123. PODER "01" and ORGAO "002" lose their leading zeros and become "1" and "2". CATEC
    // is flattened and padded to 15 digits. 1500.5 gets two decimals. The INSMF punctuation is
    // stripped. In the history, accents are removed and "&" is dropped with its extra space.
    EXPECT_EQ(recs[0], first);

    // Per record: number, classification of its year, value and sign, document.
    struct Expected
    {
        const char *numero, *orgao, *unidade, *funcao, *subfuncao, *programa, *projativ, *rubrica;
        const char *entidade, *valor, *sinal, *cnpj, *historico;
    };
    // Row 2 keeps its 2008 year in the number (200800124). Row 5 shows that a six-digit number is
    // not cut: "2009" + "123456".
    const Expected expected[] = {
        {"200900123", "1", "2", "4", "122", "1", "2001", "339030010000000", "12", "1500.50", "+",
         "12345678000190", "AQUISICAO DE MATERIAL EXPEDIENTE"},
        // remaining payable: previous year's number and classification
        {"200800124", "2", "3", "8", "244", "2", "2002", "319011000000000", "12", "300.00", "+",
         "12345678000190", "RESTO A PAGAR DE 2008"},
        // zero value: sign "+"; creditor without document and empty history: empty elements
        {"200900126", "1", "2", "4", "122", "1", "2001", "339030010000000", "12", "0.00", "+", "", ""},
        // entity without court code: 0; missing função and rubrica: empty
        {"200900127", "1", "2", "", "122", "1", "2001", "", "0", "10.00", "+", "12345678000190", "123456789"},
        // six digits keep all of them; annulment: value without minus, sign "-"
        {"2009123456", "1", "2", "4", "122", "1", "2001", "339030010000000", "12", "200.00", "-", "", "ANULACAO"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Expected &e = expected[i];
        EXPECT_EQ(valueOf(recs[i], "empNumero"), e.numero);
        EXPECT_EQ(valueOf(recs[i], "empCodigoOrgao"), e.orgao);
        EXPECT_EQ(valueOf(recs[i], "empCodigoUnidadeOrcamentaria"), e.unidade);
        EXPECT_EQ(valueOf(recs[i], "empCodigoFuncao"), e.funcao);
        EXPECT_EQ(valueOf(recs[i], "empCodigoSubFuncao"), e.subfuncao);
        EXPECT_EQ(valueOf(recs[i], "empCodigoPrograma"), e.programa);
        EXPECT_EQ(valueOf(recs[i], "empCodigoProjetoAtividade"), e.projativ);
        EXPECT_EQ(valueOf(recs[i], "empCodigoRubricaDespesa"), e.rubrica);
        EXPECT_EQ(valueOf(recs[i], "empCodigoEntidade"), e.entidade);
        EXPECT_EQ(valueOf(recs[i], "empValor"), e.valor);
        EXPECT_EQ(valueOf(recs[i], "empSinalValor"), e.sinal);
        EXPECT_EQ(valueOf(recs[i], "empCnpjCpf"), e.cnpj);
        EXPECT_EQ(valueOf(recs[i], "empHistorico"), e.historico);
    }

    // The log, in order, under the log name with an S.
    struct Line
    {
        int linha;
        QString descricao, resolver;
    };
    const QList<Line> lines = {
        {3, "CPF DO FORNECEDOR DO EMPENHO NÃO PODE SER VAZIO",
         "MÓDULO CONTAS - CADASTROS AUXILIARES - FORNECEDORES (EMPENHO Nº 126)"},
        {3, "HISTÓRICO DO EMPENHO NÃO PODE SER VAZIO", "MÓDULO CONTAS - MENU DESPESAS - EMPENHO (EMPENHO Nº 126)"},
        {3, "HISTÓRICO DO EMPENHO COM MENOS DE 10 CARACTERES",
         "MÓDULO CONTAS - MENU DESPESAS - EMPENHO (EMPENHO Nº 126)"},
        {4, "CAMPO CÓDIGO DA FUNÇÃO NÃO PODE SER VAZIO", "MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE (EMPENHO Nº 127)"},
        {4, "CAMPO RUBRICA DA DESPESA NÃO PODE SER VAZIO",
         "MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE (EMPENHO Nº 127)"},
        {4, "HISTÓRICO DO EMPENHO COM MENOS DE 10 CARACTERES",
         "MÓDULO CONTAS - MENU DESPESAS - EMPENHO (EMPENHO Nº 127)"},
        {5, "CPF DO FORNECEDOR DO EMPENHO NÃO PODE SER VAZIO",
         "MÓDULO CONTAS - CADASTROS AUXILIARES - FORNECEDORES (EMPENHO Nº 123456)"},
        {5, "HISTÓRICO DO EMPENHO COM MENOS DE 10 CARACTERES",
         "MÓDULO CONTAS - MENU DESPESAS - EMPENHO (EMPENHO Nº 123456)"},
    };
    const QList<LogRecord> &log = h.run->log();
    // Exactly eight log lines are expected. Commitments 123 and 124 produce none.
    ASSERT_EQ(log.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].ARQUIVO, "EMPENHOS.XML");
        // LINHA is the record's 1-based place in the file: 126 is third, 127 fourth and 123456
        // fifth.
        EXPECT_EQ(log[i].LINHA, lines[i].linha);
        EXPECT_EQ(log[i].DESCRICAO, lines[i].descricao);
        EXPECT_EQ(log[i].RESOLVER, lines[i].resolver);
    }

    ASSERT_EQ(h.run->files().size(), 1);
    EXPECT_EQ(h.run->files()[0].name, "EMPENHO.XML");
    EXPECT_EQ(h.run->files()[0].count, 5);
    // Compare the second test, where an empty log goes with FileStatus::Success.
    EXPECT_EQ(h.run->files()[0].status, FileStatus::WithErrors);
}

// With the reference month "01", the 2008 remaining payable is still listed and keeps its own 2008
// date. The null catec leaves the log empty.
TEST_F(EmpenhoTest, RemainingPayableIsListedWhateverTheMonth)
{
    line(20, 1, "S", "321100000000000");
    commitment(4, 20, 124, QDate(2008, 11, 20), 300.0, 1, "RESTO A PAGAR DE 2008", QVariant(),
               {{"CODLO_ANT", "0203"}, {"CFPRO_ANT", "08.244.0002.2002"}, {"CATEC_ANT", "3.1.90.11"}});

    generate(QStringLiteral("01"));
    const QList<XmlRecord> recs = records();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(valueOf(recs[0], "empNumero"), "200800124");
    EXPECT_EQ(valueOf(recs[0], "empMesAnoMovimento"), "2009-01-31");
    EXPECT_EQ(valueOf(recs[0], "empData"), "2008-11-20");
    EXPECT_TRUE(h.run->log().isEmpty());
    EXPECT_EQ(h.run->files()[0].status, FileStatus::Success);
}

} // namespace
