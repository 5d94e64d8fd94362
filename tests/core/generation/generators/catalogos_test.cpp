// The budget-structure catalogs, each file compared whole on a small municipality.
#include "runfixture.h"
#include "support/generatorharness.h"

#include "data/database.h"
#include "generation/generator.h"
#include "generation/generators/generators.h"
#include "sigap/valuehelpers.h"

#include <gtest/gtest.h>

namespace sigap::test {
namespace {

// Each test starts from the municipality written by seedMunicipio, whose entities appear in the
// files below with court codes 12 and 13.
class Catalogos : public ::testing::Test, protected GeneratorHarness
{
protected:
    void SetUp() override { seedMunicipio(inst); }

    // Returns the whole text written under a root element name, to be compared with sigapFile's
    // rendering of the expected fields and records.
    QString file(const QString &writerName) const { return fileText(writerName); }

    // The log as "LINHA|DESCRICAO|RESOLVER", ARQUIVO checked against the list name.
    QStringList logLines(const QString &arquivo) const
    {
        QStringList lines;
        for (const LogRecord &r : run->log()) {
            // A wrong ARQUIVO fails the test, but the record is still listed, so the line
            // comparison still reports the rest.
            EXPECT_EQ(r.ARQUIVO, arquivo);
            // LINHA is the 1-based position of the record in the file, as the expected lines of
            // each test show.
            lines << QStringLiteral("%1|%2|%3").arg(r.LINHA).arg(r.DESCRICAO, r.RESOLVER);
        }
        return lines;
    }
};

// Month 01 of exercise 2009 puts this last day of January on every record.
const QString kMov = QStringLiteral("2009-01-31");

TEST_F(Catalogos, PlainCatalogsCarryEveryEntityWithItsCourtCode)
{
    // One plain catalog: the factory builds the generator, listName is the name the run reports,
    // writerName the root element compared, and fields with records render the expected file.
    struct Case
    {
        FileFamily (*factory)();
        const char *listName;
        const char *writerName;
        QStringList fields;
        QList<QStringList> records;
    };
    const QList<Case> cases = {
        {&generators::orgao, "ORGAO.XML", "Orgao",
         {"orgCodigoEntidade", "orgMesAnoMovimento", "orgExercicio", "orgCodigoOrgao", "orgNomeOrgao"},
         {{"12", kMov, "2009", "02", "PREFEITURA MUNICIPAL"}, {"13", kMov, "2009", "01", "CAMARA MUNICIPAL"}}},
        {&generators::funcao, "FUNCAO.XML", "Funcao",
         {"funCodigoEntidade", "funMesAnoMovimento", "funExercicio", "funCodigoFuncao", "funNomeFuncao"},
         {{"12", kMov, "2009", "10", "SAUDE"}, {"13", kMov, "2009", "01", "LEGISLATIVA"}}},
        {&generators::SubFuncao, "SUBFUNCAO.XML", "SubFuncao",
         {"sfuCodigoEntidade", "sfuMesAnoMovimento", "sfuExercicio", "sfuCodigoSubFuncao", "sfuNomeSubFuncao"},
         {{"12", kMov, "2009", "301", "ATENCAO BASICA"}, {"13", kMov, "2009", "031", "ACAO LEGISLATIVA"}}},
        {&generators::Programa, "PROGRAMA.XML", "Programa",
         {"proCodigoEntidade", "proMesAnoMovimento", "proExercicio", "proCodigoPrograma", "proNomePrograma"},
         {{"12", kMov, "2009", "0010", "SAUDE PARA TODOS"}, {"13", kMov, "2009", "0001", "PROCESSO LEGISLATIVO"}}},
        {&generators::Recurso, "RECURSOVINCULADO.XML", "RecursoVinculado",
         {"recCodigoEntidade", "recMesAnoMovimento", "recCodigoRecursoVinculado", "recNomeRecursoVinculado",
          "recFinalidadeRecursoVinculado"},
         {{"12", kMov, "002", "SUS", "SUS"}, {"13", kMov, "001", "RECURSOS PROPRIOS", "RECURSOS PROPRIOS"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listName);
        // Without an entity argument the records of both seeded entities are expected, entity 12's
        // first.
        generate(c.factory(), QStringLiteral("01"));
        EXPECT_EQ(file(QLatin1String(c.writerName)), sigapFile(QLatin1String(c.writerName), c.fields, c.records));
        EXPECT_TRUE(run->log().isEmpty());
        ASSERT_EQ(run->files().size(), 1);
        EXPECT_EQ(run->files()[0].name, QLatin1String(c.listName));
        // The count equals the records written, and with nothing logged the file's status is
        // Success.
        EXPECT_EQ(run->files()[0].count, c.records.size());
        EXPECT_EQ(run->files()[0].status, FileStatus::Success);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Catalogos, ProjectNamesShorterThanTenCharactersAreLogged)
{
    // Generates the project and activity catalog for January across both seeded entities.
    generate(generators::Projativ(), QStringLiteral("01"));
    const QStringList fields = {"patCodigoEntidade", "patMesAnoMovimento", "patExercicio",
                                "patCodigoProjetoAtividade", "patNomeProjetoAtividade", "patIdentificador"};
    EXPECT_EQ(file("ProjetoAtividadeOperacaoEspecial"),
              sigapFile("ProjetoAtividadeOperacaoEspecial", fields,
                        {{"12", kMov, "2009", "2002", "SAUDE", "02"}, {"13", kMov, "2009", "2001", "ADMINISTRA", "02"}}));
    // "SAUDE" (5) is logged, "ADMINISTRA" (10) is not.
    EXPECT_EQ(logLines("PROJETOATIVIDADEOPERACAOESPECIAL.XML"),
              QStringList{QStringLiteral("1|NOME DO PROJETO ATIVIDADE COM MENOS DE 10 CARACTERES|"
                                         "MÓDULO CONTAS - CADASTROS AUXILIARES > TABELAS DA DESPESA ")});
    // One logged record is enough to set the status to WithErrors, though every record is still
    // written.
    EXPECT_EQ(run->files()[0].status, FileStatus::WithErrors);
}

TEST_F(Catalogos, BudgetUnitsWithIdentifierAndCnpjChecks)
{
    // Clearing entity 2's CGC leaves the CAMARA record's uorCNPJ empty and produces a log line at
    // position 3.
    inst.exec(QStringLiteral("UPDATE TABEMPRESA SET CGC = NULL WHERE EMPRESA = 2"));
    generate(generators::UnidOrc(), QStringLiteral("01"));
    const QStringList fields = {"uorCodigoEntidade", "uorMesAnoMovimento", "uorExercicio", "uorCodigoOrgao",
                                "uorCodigoUnidadeOrcamentaria", "uorNomeUnidadeOrcamentaria", "uorIdentificador",
                                "uorCNPJ"};
    // Court code 7 becomes 07; the unit without a code and the entity without CNPJ are
    // written with those fields empty; the extra-budgetary line brings no unit of its own.
    EXPECT_EQ(file("UnidadeOrcamentaria"),
              sigapFile("UnidadeOrcamentaria", fields,
                        {{"12", kMov, "2009", "02", "001", "GABINETE DO PREFEITO", "07", "04092706000181"},
                         {"12", kMov, "2009", "02", "002", "SECRETARIA DE SAUDE", "", "04092706000181"},
                         {"13", kMov, "2009", "01", "001", "CAMARA MUNICIPAL", "01", ""}}));
    // Each empty field is logged at its record's position; both RESOLVER texts end with a space.
    EXPECT_EQ(logLines("UNIDADEORCAMENTARIA.XML"),
              (QStringList{QStringLiteral("2|CAMPO IDENTIFICADOR NÃO PODE SER VAZIO|"
                                          "MÓDULO TCE/RO - PARÂMETROS DAS UNIDADES ORÇAMENTARIAS "),
                           QStringLiteral("3|CAMPO cnpj NÃO PODE SER VAZIO|MÓDULO TCE/RO - PARÂMETROS DA ENTIDADE ")}));
}

TEST_F(Catalogos, RubricasWithTheirCourtAccounts)
{
    const QStringList fields = {"rubCodigoEntidade", "rubMesAnoMovimento", "rubExercicio", "rubCodigoRubrica",
                                "rubEspecificacao", "rubTipoNivel", "rubNumeroNivel"};
    // January: the commitment's own nature 31901101 (account 331901101000000), the line
    // natures 31901100 and 33903000; the extra-budgetary line's nature stays out.
    generate(generators::RubricaDespesa(), QStringLiteral("01"));
    // Nature codes are written as 15-digit court account codes, with the level type S or A and a
    // two-digit level number.
    EXPECT_EQ(file("RubricaDespesa"),
              sigapFile("RubricaDespesa", fields,
                        {{"13", kMov, "2009", "319011000000000", "VENCIMENTOS E VANTAGENS FIXAS", "S", "06"},
                         {"13", kMov, "2009", "319011010000000", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", "A", "07"},
                         {"12", kMov, "2009", "339030000000000", "MATERIAL DE CONSUMO", "A", "05"}}));
    EXPECT_TRUE(run->log().isEmpty());

    // February adds FICHA 3: its line nature, a nature without court account (three empty
    // fields, three log lines) and a following record that keeps its own values.
    const QString feb = QStringLiteral("2009-02-28");
    // For February the same records come back dated the 28th, followed by FICHA 3's additions.
    generate(generators::RubricaDespesa(), QStringLiteral("02"));
    EXPECT_EQ(file("RubricaDespesa"),
              sigapFile("RubricaDespesa", fields,
                        {{"13", feb, "2009", "319011000000000", "VENCIMENTOS E VANTAGENS FIXAS", "S", "06"},
                         {"13", feb, "2009", "319011010000000", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", "A", "07"},
                         {"12", feb, "2009", "339030000000000", "MATERIAL DE CONSUMO", "A", "05"},
                         {"12", feb, "2009", "339039000000000", "OUTROS SERVICOS DE TERCEIROS - PJ", "S", "06"},
                         {"12", feb, "2009", "339039010000000", "", "", ""},
                         {"12", feb, "2009", "339039050000000", "SERVICOS DE LIMPEZA", "A", "07"}}));
    // The record without a court account gets one log line per empty field, all at position 5;
    // record 6 is unaffected.
    EXPECT_EQ(logLines("RUBRICADESPESA.XML"),
              (QStringList{QStringLiteral("5|CAMPO ESPECIFICAÇÃO DA RECEITA NÃO PODE SER VAZIO|DIARIO RAZÃO "),
                           QStringLiteral("5|CAMPO TIPO DO NIVEL DA RECEITA NÃO PODE SER VAZIO|DIARIO RAZÃO "),
                           QStringLiteral("5|CAMPO NÚMERO DO NIVEL DA RECEITA NÃO PODE SER VAZIO|DIARIO RAZÃO ")}));

    // The lookups give what the one-by-one lookup of the court's chart gives.
    for (const char *code : {"319011010000000", "339039010000000", "339039050000000"})
        for (const char *kind : {"N", "T", "NV"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(code), QLatin1String(kind)).toStdString());
            // A fresh ContaTceCache is built for each of the nine lookups and must match
            // CONSULTA_CONPLA_TCE, including for the code that has no court account.
            EXPECT_EQ(ContaTceCache(*db).lookup(QLatin1String(kind), QLatin1String(code)),
                      CONSULTA_CONPLA_TCE(*db, QLatin1String(kind), QLatin1String(code)));
        }
}

TEST_F(Catalogos, EntityFilterKeepsOnlyTheChosenEntity)
{
    // The third argument picks entity 1, written with court code 12.
    generate(generators::orgao(), QStringLiteral("01"), QStringLiteral("01"));
    const QStringList fields = {"orgCodigoEntidade", "orgMesAnoMovimento", "orgExercicio", "orgCodigoOrgao",
                                "orgNomeOrgao"};
    EXPECT_EQ(file("Orgao"), sigapFile("Orgao", fields, {{"12", kMov, "2009", "02", "PREFEITURA MUNICIPAL"}}));
    EXPECT_EQ(run->files()[0].count, 1);

    // Entity numbers compare as numbers: "02" finds entity 2.
    generate(generators::orgao(), QStringLiteral("01"), QStringLiteral("02"));
    // Entity 2 appears with court code 13 and its own organ only.
    EXPECT_EQ(file("Orgao"), sigapFile("Orgao", fields, {{"13", kMov, "2009", "01", "CAMARA MUNICIPAL"}}));

    // An entity without rows: the root element only, count 0.
    generate(generators::orgao(), QStringLiteral("01"), QStringLiteral("05"));
    EXPECT_EQ(file("Orgao"), sigapFile("Orgao", fields, {}));
    EXPECT_EQ(run->files()[0].count, 0);
    // An empty file gets the status NoRecords rather than Success.
    EXPECT_EQ(run->files()[0].status, FileStatus::NoRecords);
}

TEST_F(Catalogos, EntityWithoutCourtCodeLogsEveryRecordInOrder)
{
    // Entity 3 has a name but no CODAUDESP, so each of its records gets an empty entity field.
    inst.insert("TABEMPRESA", {{"EMPRESA", 3}, {"NOME", "FUNDO MUNICIPAL"}});
    inst.insert("TABFUNCAO", {{"FUNCAO", "04"}, {"NOME", "ADMINISTRACAO"}});
    inst.insert("TABFUNCAO", {{"FUNCAO", "08"}, {"NOME", "ASSISTENCIA SOCIAL"}});
    int ficha = 10;
    // The lines are inserted with functions 10, 08 and 04, but the file lists 04, 08 and 10, so
    // the order follows the function code rather than FICHA; function 10 is the seeded SAUDE.
    for (const char *funcao : {"10", "08", "04"})
        inst.insert("DESDIS", {{"FICHA", ficha++}, {"EMPRESA", 3}, {"PODER", "02"}, {"FUNCAO", funcao}});

    // The filter on entity 3 keeps out the functions of both seeded entities.
    generate(generators::funcao(), QStringLiteral("01"), QStringLiteral("03"));
    const QStringList fields = {"funCodigoEntidade", "funMesAnoMovimento", "funExercicio", "funCodigoFuncao",
                                "funNomeFuncao"};
    EXPECT_EQ(file("Funcao"), sigapFile("Funcao", fields,
                                        {{"", kMov, "2009", "04", "ADMINISTRACAO"},
                                         {"", kMov, "2009", "08", "ASSISTENCIA SOCIAL"},
                                         {"", kMov, "2009", "10", "SAUDE"}}));
    const QString line = QStringLiteral("|CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO|MÓDULO TCE/RO - PARÂMETROS DA ENTIDADE ");
    // One log line per record, numbered 1 to 3 in file order.
    EXPECT_EQ(logLines("FUNCAO.XML"), (QStringList{"1" + line, "2" + line, "3" + line}));
}

} // namespace
} // namespace sigap::test
