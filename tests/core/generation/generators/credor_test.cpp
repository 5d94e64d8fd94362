/*
 * Checks the Credor generator, which writes Credor.xml with one record per creditor and entity
 * whose commitments in DESPES fall in the run's year up to its month, reaching the entity through
 * the commitment's FICHA in DESDIS. The CredorFile fixture fills three entities, one budget line
 * per entity, six creditors with masked, malformed or missing register data, and nine commitments.
 * generate() then sets entity, period 03/2009 and folder, and runs the generator. Tests compare
 * the file bytes with records built by the harness, and compare the log, reduced to LogLine
 * values, with the expected checks in order.
 */
#include "generation/generators/generators.h"

#include "data/database.h"
#include "generation/run.h"
#include "sigap/valuehelpers.h"
#include "support/generatorharness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace sigap;

namespace {

// A log row without its file name, so expected lists stay short; logLines() checks the name
// separately, and operator== lets EXPECT_EQ compare whole lists.
struct LogLine
{
    int linha;
    QString descricao;
    QString resolver;
    bool operator==(const LogLine &o) const
    {
        return linha == o.linha && descricao == o.descricao && resolver == o.resolver;
    }
};

// gtest finds PrintTo by argument lookup in the type's namespace and uses it to print LogLine
// values in failure messages instead of raw bytes.
void PrintTo(const LogLine &l, std::ostream *os)
{
    *os << l.linha << " | " << l.descricao.toStdString() << " | " << l.resolver.toStdString();
}

// Fix text for missing register fields; fixNome words the same menu path differently and is used
// only for a short name. Both carry the creditor's CODIF.
QString fixCadastro(int codif)
{
    return QStringLiteral("MÓDULO CONTAS - MENU CADASTROS AUXILIARES - FORNECEDORES (COD.FORNEC nº %1)").arg(codif);
}

QString fixNome(int codif)
{
    return QStringLiteral("MÓDULO CONTAS - CADASTROS AUXILIARES > FORNECEDORES (COD.FORNEC nº %1)").arg(codif);
}

const QString kEntidadeVazia = QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO");
const QString kFixEntidade = QStringLiteral("MÓDULO TCE/RO - PARÂMETROS DA ENTIDADE ");

const char *const kElements[] = {"creCodigoEntidade", "creMesAnoMovimento", "creNomeCredor", "creCNPJCPF",
                                 "creInscricaoEstadual", "creInscricaoMunicipal", "creEndereco", "creCidade",
                                 "creUF", "creCEP", "creFone", "creFax", "creTipoCredor"};

// The lines of one ElemCredor record from its thirteen values.
QByteArray record(const QStringList &values) { return sigap::test::sigapRecord("Credor", kElements, values); }

QByteArray file(const QList<QByteArray> &records) { return sigap::test::sigapFile("Credor", records); }

class CredorFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        db = inst.database();
        run = std::make_unique<GenerationRun>(*db, messages, observer);

        const QVariant null;
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", "12"}, {"TIPO", "2"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "CAMARA"}, {"CODAUDESP", "34"}, {"TIPO", "1"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 3}, {"NOME", "FUNDO"}, {"CODAUDESP", null}, {"TIPO", "5"}});
        for (int e = 1; e <= 3; ++e)
            inst.insert("DESDIS", {{"FICHA", e * 10}, {"EMPRESA", e}, {"EXTRA", e == 2 ? "S" : "N"}});

        auto credor = [&](int codif, const char *nome, const QVariant &tipo, const QVariant &insmf,
                          const QVariant &inest, const QVariant &ender, const QVariant &cidade, const QVariant &uf,
                          const QVariant &cep, const QVariant &fone, const QVariant &fax) {
            // CEPCI holds the city name and CODTIP the creditor type; every expected record
            // carries creTipoCredor 01, for CODTIP 01 and 02 alike.
            inst.insert("DESFOR", {{"CODIF", codif}, {"NOME", QString::fromUtf8(nome)}, {"CODTIP", tipo},
                                   {"INSMF", insmf}, {"INEST", inest}, {"ENDER", ender}, {"CEPCI", cidade},
                                   {"UF", uf}, {"CEP", cep}, {"TELEF", fone}, {"FAX", fax}});
        };
        // Masks are stripped: 11.222.333/0001-81 becomes 11222333000181, 123.456-7 becomes
        // 1234567, 76.800-000 becomes 76800000 and (69) 3222-1234 becomes 6932221234.
        credor(1, "CONSTRUTORA ALFA LTDA", "01", "11.222.333/0001-81", "123.456-7", "RUA DAS FLORES, 100",
               "PORTO VELHO", "RO", "76.800-000", "(69) 3222-1234", "");
        // A legal person whose register holds a (valid) CPF.
        credor(2, "JOSÉ & FILHOS  LTDA", "01", "529.982.247-25", null,
               "AVENIDA GOVERNADOR JORGE TEIXEIRA, 123 SALA 5", "ARIQUEMES", "RO", "7680", null, "69 3535-0000");
        // A blank state registration is written empty, JI-PARANÁ loses its accent, and CEP
        // 0076900000 comes out as 76900000.
        credor(3, "MARIA DA SILVA", "02", "529.982.247-25", "  ", "RUA B", "JI-PARANÁ", "RO", "0076900000",
               null, null);
        // ISENTO is written as 0 and is still logged as an empty CPF; the blank city counts as
        // empty too.
        credor(4, "ANA LIMA", "02", "ISENTO", null, null, "  ", null, null, null, null);
        // Type 01 without any document is written with an empty field and logged once, with the
        // CPF/CNPJ message rather than the CNPJ one.
        credor(5, "EMPRESA SEM DOCUMENTO", "01", null, null, "RUA C", "VILHENA", "RO", "76980-000", null, null);
        credor(6, "FORA DO PERIODO LTDA", "01", "11.222.333/0001-81", null, "RUA D", "CACOAL", "RO", "76960000",
               null, null);

        int pkemp = 0;
        // pkemp gives each commitment its own PKEMP and NEMPG; every commitment is worth 100 and
        // has kind OR.
        auto empenho = [&](int codif, int ficha, const QDateTime &data) {
            inst.insert("DESPES", {{"PKEMP", ++pkemp}, {"NEMPG", pkemp}, {"CODIF", codif}, {"FICHA", ficha},
                                   {"DATAE", data}, {"VADEM", 100.0}, {"TPEM", "OR"}});
        };
        empenho(1, 10, QDateTime(QDate(2009, 1, 15), QTime(0, 0)));
        empenho(1, 10, QDateTime(QDate(2009, 2, 10), QTime(0, 0))); // same creditor and entity: one row
        empenho(1, 20, QDateTime(QDate(2009, 3, 1), QTime(0, 0)));  // a second entity: listed again
        // 15:00 on the last day of the month still counts, so the period is not cut at midnight of
        // the 31st.
        empenho(2, 10, QDateTime(QDate(2009, 3, 31), QTime(15, 0)));
        empenho(3, 30, QDateTime(QDate(2009, 2, 1), QTime(0, 0)));
        empenho(4, 10, QDateTime(QDate(2009, 1, 1), QTime(0, 0)));
        empenho(5, 20, QDateTime(QDate(2009, 2, 2), QTime(0, 0)));
        empenho(6, 10, QDateTime(QDate(2009, 4, 1), QTime(0, 0)));   // after the month
        empenho(6, 10, QDateTime(QDate(2008, 12, 31), QTime(0, 0))); // another year
    }

    void generate(const QString &entidade)
    {
        RunState &s = run->state();
        s.Entidade = entidade;
        s.setPeriodo("03", "2009");
        s.PastaDestino = out.path() + QLatin1Char('/');
        runGenerator(generators::Credor(), *run);
    }

    QByteArray written() const
    {
        QFile f(out.filePath("Credor.xml"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QList<LogLine> logLines() const
    {
        QList<LogLine> lines;
        // EXPECT_EQ flags any row filed under another name, while the lines are still collected
        // for the list comparison.
        for (const LogRecord &r : run->log()) {
            EXPECT_EQ(r.ARQUIVO, "CREDOR.XML");
            lines.append({r.LINHA, r.DESCRICAO, r.RESOLVER});
        }
        return lines;
    }

    test::TempInstallation inst;
    std::unique_ptr<Database> db;
    test::RecordingMessages messages;
    RunObserver observer;
    QTemporaryDir out;
    std::unique_ptr<GenerationRun> run;
};

// kAlfa12 and kAlfa34 differ only in the entity code. kJose shows the & and the double space
// removed from the name, the address cut to its first 30 characters, CEP 7680 left-padded to
// 00007680 and the missing phone empty.
const QByteArray kAlfa12 = record({"12", "2009-03-31", "CONSTRUTORA ALFA LTDA", "11222333000181", "1234567", "",
                                   "RUA DAS FLORES, 100", "PORTO VELHO", "RO", "76800000", "6932221234", "", "01"});
const QByteArray kAlfa34 = record({"34", "2009-03-31", "CONSTRUTORA ALFA LTDA", "11222333000181", "1234567", "",
                                   "RUA DAS FLORES, 100", "PORTO VELHO", "RO", "76800000", "6932221234", "", "01"});
const QByteArray kJose = record({"12", "2009-03-31", "JOSE FILHOS LTDA", "52998224725", "", "",
                                 "AVENIDA GOVERNADOR JORGE TEIXE", "ARIQUEMES", "RO", "00007680", "", "6935350000",
                                 "01"});
const QByteArray kAna = record({"12", "2009-03-31", "ANA LIMA", "0", "", "", "", "", "", "", "", "", "01"});

} // namespace

TEST_F(CredorFile, AllEntitiesOneRecordPerCreditorAndEntityWithItsChecks)
{
    // Entity 00 takes the commitments of all three entities.
    generate("00");
    const QByteArray maria = record({"", "2009-03-31", "MARIA DA SILVA", "52998224725", "", "", "RUA B",
                                     QString::fromUtf8("JI-PARANA"), "RO", "76900000", "", "", "01"});
    const QByteArray semDocumento = record({"34", "2009-03-31", "EMPRESA SEM DOCUMENTO", "", "", "", "RUA C",
                                            "VILHENA", "RO", "76980000", "", "", "01"});
    // Records are ordered by CODIF, then by entity: Alfa under 12 and 34, then José, Maria under
    // entity 3, Ana, and the document-less creditor under 34. Creditor 6 has no commitment in 2009
    // up to March and is absent.
    EXPECT_EQ(written(), file({kAlfa12, kAlfa34, kJose, maria, kAna, semDocumento}));

    // LINHA is the record's position in the file, counted from 1. José's eleven-digit document is
    // written but, with type 01, logged as a missing CNPJ, while Maria's same document under type
    // 02 draws only the empty-entity row.
    const QList<LogLine> expected = {
        {3, "CAMPO CNPJ DO CREDOR NÃO PODE SER VAZIO", fixCadastro(2)},
        {4, kEntidadeVazia, kFixEntidade},
        {5, "NOME DO CREDOR COM MENOS DE 10 CARACTERES", fixNome(4)},
        {5, "CAMPO CPF DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {5, "CAMPO ENDERECO DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {5, "CAMPO CIDADE DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {5, "CAMPO U.F. DA CIDADE DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {5, "CAMPO CEP DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {6, "CAMPO CPF/CNPJ DO CREDOR NÃO PODE SER VAZIO", fixCadastro(5)},
    };
    EXPECT_EQ(logLines(), expected);

    ASSERT_EQ(run->files().size(), 1);
    const FileRow &row = run->files().first();
    EXPECT_EQ(row.name, "CREDOR.XML");
    EXPECT_EQ(row.count, 6);
    EXPECT_EQ(row.status, FileStatus::WithErrors);
    // bytes must equal the size of the file on disk.
    EXPECT_EQ(row.bytes, written().size());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(CredorFile, ChosenEntityTakesItsRowsAndItsCourtCode)
{
    // The chosen entity's code is an integer: a leading zero is not written.
    inst.exec("UPDATE TABEMPRESA SET CODAUDESP = '012' WHERE EMPRESA = 1");
    generate("01");
    // Only commitments on FICHA 10 count, so Alfa under entity 2, Maria and the document-less
    // creditor drop out, and the logged lines become 2 and 3.
    EXPECT_EQ(written(), file({kAlfa12, kJose, kAna}));
    const QList<LogLine> expected = {
        {2, "CAMPO CNPJ DO CREDOR NÃO PODE SER VAZIO", fixCadastro(2)},
        {3, "NOME DO CREDOR COM MENOS DE 10 CARACTERES", fixNome(4)},
        {3, "CAMPO CPF DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {3, "CAMPO ENDERECO DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {3, "CAMPO CIDADE DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {3, "CAMPO U.F. DA CIDADE DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
        {3, "CAMPO CEP DO CREDOR NÃO PODE SER VAZIO", fixCadastro(4)},
    };
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(run->files().first().count, 3);
}

TEST_F(CredorFile, ChosenEntityWithoutCourtCodeLogsEveryRecord)
{
    // A March commitment of creditor 1 on FICHA 30 gives entity 3 a second creditor beside Maria.
    inst.insert("DESPES", {{"PKEMP", 100}, {"NEMPG", 100}, {"CODIF", 1}, {"FICHA", 30},
                           {"DATAE", QDateTime(QDate(2009, 3, 2), QTime(0, 0))}, {"VADEM", 1.0}, {"TPEM", "OR"}});
    generate("03");
    // Both records are written with an empty entity code and each draws one row; none of their
    // other checks log anything.
    const QList<LogLine> expected = {{1, kEntidadeVazia, kFixEntidade}, {2, kEntidadeVazia, kFixEntidade}};
    EXPECT_EQ(logLines(), expected);
    const QByteArray w = written();
    EXPECT_EQ(w.count("<creCodigoEntidade></creCodigoEntidade>"), 2);
    EXPECT_EQ(w.count("<ElemCredor>"), 2);
}

TEST_F(CredorFile, NoCommitmentsGivesAnEmptyFile)
{
    inst.exec("DELETE FROM DESPES");
    generate("00");
    // With no commitments the file is still written, with no records, and its status is NoRecords.
    EXPECT_EQ(written(), file({}));
    EXPECT_TRUE(run->log().isEmpty());
    EXPECT_EQ(run->files().first().status, FileStatus::NoRecords);
}
