/*
 * Checks two generators against a temporary installation: Conta, which writes
 * ContaDisponibilidade.xml from the DESCON accounts that have postings in CONDIA_TCE up to the
 * run's month, and ContaOperacao, which writes a ContaOperacao.xml without records. The ContaFiles
 * fixture opens the installation's database and builds a GenerationRun for entity 00, period
 * 03/2009 and a temporary destination folder. Its helpers insert entities, accounts and postings
 * before a test calls runGenerator. Each test then compares the bytes on disk with records built
 * by the harness, and checks the run's log rows and file rows, whose names are upper case while
 * the files on disk keep mixed case.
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

// Element names of one ContaDisponibilidade record in file order; record() pairs each with the
// value at the same index, so every value list in the tests holds ten entries in this order.
const char *const kElements[] = {"disCodigoEntidade",      "disMesAnoMovimento",
                                 "disCodigoContaBalanceteVerificacao", "disCodigoOrgaoUnidadeOrcamentaria",
                                 "disCodigoRecursoVinculado", "disCodigoBanco",
                                 "disCodigoAgenciaBanco",  "disNumeroContaCorrente",
                                 "disTipoConta",           "disClassificacaoConta"};

QByteArray record(const QStringList &values) { return sigap::test::sigapRecord("ContaDisponibilidade", kElements, values); }

QByteArray file(const QList<QByteArray> &records) { return sigap::test::sigapFile("ContaDisponibilidade", records); }

class ContaFiles : public ::testing::Test
{
protected:
    // ASSERT_TRUE only leaves SetUp, and gtest then skips the test body when the temporary folder
    // could not be made. Tests may still change Entidade, Cancelado or PastaDestino on
    // run->state() after this and before runGenerator.
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        db = inst.database();
        run = std::make_unique<GenerationRun>(*db, messages, observer);
        RunState &s = run->state();
        s.Entidade = "00";
        // Month 03 of 2009: every expected record carries 2009-03-31, and postings dated in April
        // or in 2008 leave an account out.
        s.setPeriodo("03", "2009");
        s.PastaDestino = out.path() + QLatin1Char('/');
    }

    void entidade(int empresa, const QVariant &codaudesp, const char *tipo)
    {
        // CODAUDESP becomes the record's entity code; a null value gives an empty code and a log
        // row.
        inst.insert("TABEMPRESA", {{"EMPRESA", empresa}, {"NOME", "ENTIDADE"}, {"CODAUDESP", codaudesp}, {"TIPO", tipo}});
    }

    void conta(int conta, int empresa, const QVariant &banco, const QVariant &agencia, const char *contac,
               const QVariant &tipo, const QVariant &balco, const char *balcoTce, const char *vingrupo)
    {
        // BALCO_TCE is written padded to twenty digits, so 111110200000000 becomes
        // 11111020000000000000; an empty one is written as twenty zeros and logged. Account 5
        // shows that a posting on another BALCO does not move the account.
        inst.insert("DESCON", {{"CONTA", conta}, {"EMPRESA", empresa}, {"BANCO", banco}, {"AGENCIA", agencia},
                               {"CONTAC", contac}, {"TIPO", tipo}, {"BALCO", balco}, {"BALCO_TCE", balcoTce},
                               {"VINGRUPO", vingrupo}});
    }

    void lancamento(int conta, const char *balco, const QDate &data, int ie = 0)
    {
        // m_sequencia gives every posting its own SEQUENCIA; each posting debits 10. IE defaults
        // to 0, and account 4 shows that postings with IE 33 and 34 alone do not produce a record.
        inst.insert("CONDIA_TCE", {{"SEQUENCIA", ++m_sequencia}, {"CONTA", conta}, {"BALCO", balco}, {"DATAE", data},
                                   {"DEBIT", 10.0}, {"CREDI", 0.0}, {"IE", ie}});
    }

    QByteArray read(const QString &name) const
    {
        QFile f(out.filePath(name));
        // A missing file reads as the text <missing>, so a failed comparison shows the absence
        // instead of an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    test::TempInstallation inst;
    std::unique_ptr<Database> db;
    test::RecordingMessages messages;
    RunObserver observer;
    QTemporaryDir out;
    std::unique_ptr<GenerationRun> run;
    int m_sequencia = 0;
};

} // namespace

TEST_F(ContaFiles, MovedAccountsWithBankAgencyTypeAndClassification)
{
    const QVariant null;
    entidade(1, "12", "8");
    entidade(2, "34", "5");
    entidade(3, null, "1");
    // Bank 001, agency with a check digit, an account of the product's chart 3111: type 1.
    conta(1, 1, "001", "1234-5", "12.345-6", "CM", "311110100000000", "111110200000000", "001");
    // No bank and no agency; type CM.
    conta(2, 1, null, null, "998877", "CM", "211110100000000", "111110300000000", "100");
    // Six-digit agency; another type.
    conta(3, 2, "104", "123456", "0001", "CX", "411110100000000", "111110100000000", "002");
    // Moved only by closing postings.
    conta(4, 2, "237", "5555", "1", "CM", null, "111110400000000", "004");
    // Moved only on a court account that is not its own.
    conta(5, 1, "237", "5555", "2", "CM", null, "111110500000000", "005");
    // Without a court account, under an entity without court code.
    conta(6, 3, "237", "12345", "555", null, null, "", "003");
    // Moved only after the month or in another year.
    conta(7, 1, "237", "5555", "3", "CM", null, "111110700000000", "007");

    lancamento(1, "111110200000000", QDate(2009, 1, 10));
    lancamento(1, "111110200000000", QDate(2009, 3, 31)); // one row per account
    lancamento(2, "111110300000000", QDate(2009, 2, 1));
    lancamento(3, "111110100000000", QDate(2009, 3, 1));
    lancamento(4, "111110400000000", QDate(2009, 1, 5), 33);
    lancamento(4, "111110400000000", QDate(2009, 1, 6), 34);
    lancamento(5, "111110900000000", QDate(2009, 1, 7));
    lancamento(6, "", QDate(2009, 2, 2));
    lancamento(7, "111110700000000", QDate(2009, 4, 1));
    lancamento(7, "111110700000000", QDate(2008, 3, 1));

    runGenerator(generators::Conta(), *run);

    // Records come in account order 1, 2, 3, 6. Traced values: agency 1234-5 gives 1234 and 123456
    // gives 12345, a null bank or agency gives 00000, banks 001 and 104 are padded to five digits,
    // 12.345-6 keeps only its digits, 123456, and entity 3's null court code leaves the first
    // field empty.
    EXPECT_EQ(read("ContaDisponibilidade.xml"),
              file({
                  record({"12", "2009-03-31", "11111020000000000000", "0000", "001", "00001", "1234", "123456", "1", "3"}),
                  record({"12", "2009-03-31", "11111030000000000000", "0000", "100", "00000", "00000", "998877", "2", "3"}),
                  record({"34", "2009-03-31", "11111010000000000000", "0000", "002", "00104", "12345", "0001", "9", "9"}),
                  record({"", "2009-03-31", "00000000000000000000", "0000", "003", "00237", "12345", "555", "9", "1"}),
              }));

    // Both rows point to the fourth record, account 6: one for the entity without court code, one
    // for the empty court account.
    ASSERT_EQ(run->log().size(), 2);
    const LogRecord &a = run->log()[0];
    const LogRecord &b = run->log()[1];
    EXPECT_EQ(a.ARQUIVO, "CONTADISPONIBILIDADE.XML");
    EXPECT_EQ(a.LINHA, 4);
    EXPECT_EQ(a.DESCRICAO, QString::fromUtf8("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO"));
    EXPECT_EQ(a.RESOLVER, QString::fromUtf8("MÓDULO TCE/RO - PARÂMETROS DA ENTIDADE "));
    EXPECT_EQ(b.ARQUIVO, "CONTADISPONIBILIDADE.XML");
    EXPECT_EQ(b.LINHA, 4);
    EXPECT_EQ(b.DESCRICAO, QString::fromUtf8("CAMPO CÓDIGO DA CONTA NÃO PODE SER VAZIO"));
    EXPECT_EQ(b.RESOLVER, QString::fromUtf8("MÓDULO CONTAS "));

    ASSERT_EQ(run->files().size(), 1);
    EXPECT_EQ(run->files()[0].name, "CONTADISPONIBILIDADE.XML");
    EXPECT_EQ(run->files()[0].count, 4);
    // With log rows the file is expected as WithErrors, while count still includes the logged
    // record.
    EXPECT_EQ(run->files()[0].status, FileStatus::WithErrors);
}

TEST_F(ContaFiles, ChosenEntityListsOnlyItsAccounts)
{
    const QVariant null;
    entidade(1, "12", "2");
    entidade(2, "34", "1");
    conta(1, 1, "001", "0001", "1", "CM", null, "111110200000000", "001");
    conta(2, 2, "001", "0001", "2", "CM", null, "111110200000000", "001");
    lancamento(1, "111110200000000", QDate(2009, 3, 1));
    lancamento(2, "111110200000000", QDate(2009, 3, 1));
    // Entity 02 selects EMPRESA 2, so account 1 of EMPRESA 1 is left out although it was moved;
    // the record's entity field still comes from CODAUDESP 34.
    run->state().Entidade = "02";
    runGenerator(generators::Conta(), *run);
    EXPECT_EQ(read("ContaDisponibilidade.xml"),
              file({record({"34", "2009-03-31", "11111020000000000000", "0000", "001", "00001", "0001", "2", "2", "1"})}));
    EXPECT_TRUE(run->log().isEmpty());
    EXPECT_EQ(run->files()[0].status, FileStatus::Success);
}

TEST_F(ContaFiles, AccountOperationFileIsAlwaysThreeLinesWithoutRecords)
{
    {
        // An upper-case file with longer content sits where the generator writes; afterwards only
        // ContaOperacao.xml may be listed and its bytes must equal the three lines exactly, so
        // neither the old name nor a tail of the old content may remain.
        QFile old(out.filePath("CONTAOPERACAO.XML"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than the new file\r\n");
    }
    runGenerator(generators::ContaOperacao(), *run);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"ContaOperacao.xml"});
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ContaOperacao>\r\n</ContaOperacao>\r\n";
    EXPECT_EQ(read("ContaOperacao.xml"), expected);
    ASSERT_EQ(run->files().size(), 1);
    const FileRow &row = run->files()[0];
    EXPECT_EQ(row.name, "CONTAOPERACAO.XML");
    EXPECT_TRUE(row.closed);
    EXPECT_EQ(row.count, 0);
    EXPECT_EQ(row.status, FileStatus::NoRecords);
    // bytes must match the size of the three lines with their CRLF endings.
    EXPECT_EQ(row.bytes, expected.size());
    EXPECT_TRUE(run->log().isEmpty());
    EXPECT_FALSE(run->state().ErroNoArquivo);
}

TEST_F(ContaFiles, AccountOperationFileCancelledOrWithoutFolder)
{
    // A cancelled run writes no file and adds no file row.
    run->state().Cancelado = 1;
    runGenerator(generators::ContaOperacao(), *run);
    EXPECT_TRUE(run->files().isEmpty());
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    // A folder that cannot be written is not handled by the generator: the run reports it.
    run->state().Cancelado = 0;
    run->state().PastaDestino = out.filePath("nao-existe") + QLatin1Char('/');
    EXPECT_THROW(runGenerator(generators::ContaOperacao(), *run), std::exception);
    // No message reaches the user: the failure is expected to leave the generator only as an
    // exception.
    EXPECT_TRUE(messages.shown.isEmpty());
}
