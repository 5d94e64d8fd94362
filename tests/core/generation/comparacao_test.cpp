// Comparing two generations: records as multisets of field lists, files matched by name in
// any case, one side missing, files that are not well-formed; and the command "comparar".
#include "generation/comparacao.h"

#include "support/cliprocess.h"
#include "support/runfixture.h"
#include "support/testfiles.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sigap::test {
namespace {

// Two output folders the tests fill with small SIGAP files.
class Comparacao : public ::testing::Test
{
protected:
    // Both helpers build a SIGAP file with a fixed root and field names; each record is the field
    // texts in the order of those names.
    static QString empenhos(const QList<QStringList> &records)
    {
        return sigapFile(QStringLiteral("Empenho"), {QStringLiteral("empNumero"), QStringLiteral("empValor")}, records);
    }
    static QString orgaos(const QList<QStringList> &records)
    {
        return sigapFile(QStringLiteral("Orgao"), {QStringLiteral("orgCodigo"), QStringLiteral("orgNome")}, records);
    }
    // Tests call this again with the same name inside loops, so each case's text has to take the
    // place of the one written before.
    static void put(const QTemporaryDir &dir, const QString &name, const QString &text)
    {
        writeBytes(dir.filePath(name), text.toUtf8());
    }

    // A new GenerationComparison on each call reads the folders as they are at that moment, which
    // the loops below depend on after rewriting files.
    QList<FileComparison> compare()
    {
        GenerationComparison c(anterior.path(), nova.path());
        return c.compare();
    }

    // Both folders live as long as the fixture, so every test starts with two empty folders.
    QTemporaryDir anterior, nova;
};

TEST_F(Comparacao, ClassifiesEachFileByItsRecordsInTheGenerationsOrder)
{
    // EMPENHO: same records in another order and another spelling of the name: equal.
    put(anterior, QStringLiteral("Empenho.xml"), empenhos({{"1", "10.00"}, {"2", "20.00"}, {"2", "20.00"}}));
    // The name differs only in case from the previous folder's file; the two are still paired and
    // reported as EMPENHO.XML.
    put(nova, QStringLiteral("EMPENHO.XML"), empenhos({{"2", "20.00"}, {"1", "10.00"}, {"2", "20.00"}}));
    // LIQUIDACAO: one field changed, one record removed.
    const QStringList liqFields{QStringLiteral("liqNumero"), QStringLiteral("liqValor")};
    put(anterior, QStringLiteral("Liquidacao.xml"),
        sigapFile(QStringLiteral("Liquidacao"), liqFields, {{"1", "5.00"}, {"2", "6.00"}, {"3", "7.00"}}));
    put(nova, QStringLiteral("Liquidacao.xml"),
        sigapFile(QStringLiteral("Liquidacao"), liqFields, {{"1", "5.00"}, {"2", "6.01"}}));
    // PAGAMENTO only in the previous folder, ORGAO only in the new one; a repeated record
    // counts once per copy.
    put(anterior, QStringLiteral("Pagamento.xml"),
        sigapFile(QStringLiteral("Pagamento"), {QStringLiteral("pagNumero")}, {{"7"}, {"8"}}));
    // The lower-case name comes out as ORGAO.XML; its repeated record counts twice, giving 3 only
    // in the new folder.
    put(nova, QStringLiteral("orgao.xml"), orgaos({{"01", "CAMARA"}, {"01", "CAMARA"}, {"02", "PREFEITURA"}}));
    // A file that is not one of the generation's is not compared.
    put(nova, QStringLiteral("Outro.xml"), QStringLiteral("<x/>"));

    // Outro.xml does not appear in the result, and the order is the generation's order, not the
    // folders' order.
    const QList<FileComparison> files = compare();
    struct Expected
    {
        const char *arquivo;
        ComparisonStatus status;
        qint64 iguais, soAnterior, soNova;
    };
    // LIQUIDACAO worked through: previous holds 1/5.00, 2/6.00, 3/7.00 and new holds 1/5.00,
    // 2/6.01, so 1 record is equal, 2 are only previous and 1 is only new.
    const Expected expected[] = {
        {"EMPENHO.XML", ComparisonStatus::Equal, 3, 0, 0},
        {"LIQUIDACAO.XML", ComparisonStatus::Different, 1, 2, 1},
        {"PAGAMENTO.XML", ComparisonStatus::OnlyPrevious, 0, 2, 0},
        {"ORGAO.XML", ComparisonStatus::OnlyNew, 0, 0, 3},
    };
    ASSERT_EQ(files.size(), int(std::size(expected)));
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i].arquivo);
        EXPECT_EQ(files[i].arquivo, QLatin1String(expected[i].arquivo));
        // Comparing through comparisonStatusText makes a failure print the status words on both
        // sides.
        EXPECT_EQ(comparisonStatusText(files[i].status), comparisonStatusText(expected[i].status));
        EXPECT_EQ(files[i].iguais, expected[i].iguais);
        EXPECT_EQ(files[i].soAnterior, expected[i].soAnterior);
        EXPECT_EQ(files[i].soNova, expected[i].soNova);
    }
}

TEST_F(Comparacao, RecordsAreTheirFieldNamesAndTextsInOrder)
{
    // Each pair differs in one way a looser comparison would miss.
    struct Case
    {
        const char *name;
        QString anterior, nova;
        bool equal;
    };
    const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    // The cases marked true show what the comparison ignores: escaped text against CDATA, the two
    // empty element forms, and line ends between elements. The false cases show that field order,
    // names and blanks inside values count.
    const QList<Case> cases = {
        {"fields swapped", decl + "<Orgao><E><a>1</a><b>2</b></E></Orgao>", decl + "<Orgao><E><b>2</b><a>1</a></E></Orgao>", false},
        {"text moved to the next field", decl + "<Orgao><E><a>12</a><b></b></E></Orgao>",
         decl + "<Orgao><E><a>1</a><b>2</b></E></Orgao>", false},
        {"field renamed", decl + "<Orgao><E><a>1</a></E></Orgao>", decl + "<Orgao><E><c>1</c></E></Orgao>", false},
        {"blank inside a value", decl + "<Orgao><E><a>1 </a></E></Orgao>", decl + "<Orgao><E><a>1</a></E></Orgao>", false},
        {"escaped and literal text", decl + "<Orgao><E><a>A &amp; B</a></E></Orgao>",
         decl + "<Orgao><E><a><![CDATA[A & B]]></a></E></Orgao>", true},
        {"empty element forms", decl + "<Orgao><E><a/></E></Orgao>", decl + "<Orgao><E><a></a></E></Orgao>", true},
        {"line ends between elements", decl + "<Orgao>\r\n<E>\r\n<a>1</a>\r\n</E>\r\n</Orgao>\r\n",
         decl + "<Orgao><E><a>1</a></E></Orgao>", true},
    };
    // Each pass rewrites ORGAO.XML in both folders, so every case is compared on its own pair of
    // files.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(anterior, QStringLiteral("ORGAO.XML"), c.anterior);
        put(nova, QStringLiteral("ORGAO.XML"), c.nova);
        const QList<FileComparison> files = compare();
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files[0].status == ComparisonStatus::Equal, c.equal);
    }
}

TEST_F(Comparacao, FilesThatAreNotWellFormedAreNamedWithTheirFolder)
{
    // The previous side stays well-formed, so each error below comes from the new folder, and the
    // message must name that folder's absolute path.
    put(anterior, QStringLiteral("ORGAO.XML"), orgaos({{"01", "CAMARA"}}));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } broken[] = {
        {"element not closed", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orgao><E><a>1</a></E>"},
        {"mismatched tags", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orgao><E><a>1</b></E></Orgao>"},
        {"bare ampersand", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orgao><E><a>A & B</a></E></Orgao>"},
        {"empty file", ""},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.name);
        // Raw bytes are written here because an empty or broken file cannot be built with
        // sigapFile.
        writeBytes(nova.filePath(QStringLiteral("Orgao.xml")), b.bytes);
        // compare has to throw ComparisonError; if it returns normally, that is recorded as a
        // failure.
        try {
            compare();
            ADD_FAILURE() << "no error";
        } catch (const ComparisonError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ORGAO.XML"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QDir(nova.path()).absolutePath())) << e.message().toStdString();
        }
    }
}

TEST_F(Comparacao, DifferingRecordsComeInFileOrderRemovedFirstRepeatsBeyondTheOtherSide)
{
    // Worked through: 01/A and 02/B pair once each, giving 2 equal. Previous keeps 03/C, two
    // copies of 01/A and 04/D, so 4 only previous; new keeps 05/E and 03/C 2, so 2 only new.
    put(anterior, QStringLiteral("ORGAO.XML"),
        orgaos({{"03", "C"}, {"01", "A"}, {"01", "A"}, {"02", "B"}, {"01", "A"}, {"04", "D"}}));
    put(nova, QStringLiteral("ORGAO.XML"), orgaos({{"05", "E"}, {"01", "A"}, {"02", "B"}, {"03", "C 2"}}));
    GenerationComparison c(anterior.path(), nova.path());
    const QList<FileComparison> files = c.compare();
    ASSERT_EQ(files.size(), 1);
    QStringList got;
    // The callback gets true for records only in the previous file, and they all come before the
    // new-only ones; recordText joins name=text pairs with a bar.
    c.differingRecords(files[0], [&](bool previous, const RecordFields &fields) {
        got << (previous ? QStringLiteral("- ") : QStringLiteral("+ ")) + recordText(fields);
    });
    EXPECT_EQ(got, (QStringList{QStringLiteral("- orgCodigo=03|orgNome=C"), QStringLiteral("- orgCodigo=01|orgNome=A"),
                                QStringLiteral("- orgCodigo=01|orgNome=A"), QStringLiteral("- orgCodigo=04|orgNome=D"),
                                QStringLiteral("+ orgCodigo=05|orgNome=E"), QStringLiteral("+ orgCodigo=03|orgNome=C 2")}));
    EXPECT_EQ(files[0].soAnterior, 4);
    EXPECT_EQ(files[0].soNova, 2);
    EXPECT_EQ(files[0].iguais, 2);
}

TEST(ComparacaoNomes, TheTwentyOneFilesInTheGenerationsOrder)
{
    // The first test's expected order comes from this list; indices 0, 7, 10 and the last are
    // fixed here.
    const QStringList names = GenerationComparison::fileNames();
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.first(), QStringLiteral("EMPENHO.XML"));
    EXPECT_EQ(names.at(7), QStringLiteral("BALANCETEVERIFICACAO.XML"));
    EXPECT_EQ(names.at(10), QStringLiteral("ORGAO.XML"));
    EXPECT_EQ(names.last(), QStringLiteral("CONTAOPERACAO.XML"));
}

// The command, as a user runs it.
class CompararCommand : public Comparacao
{
};

TEST_F(CompararCommand, SummaryDetailAndExitStatus)
{
    put(anterior, QStringLiteral("Orgao.xml"), orgaos({{"01", "CAMARA"}, {"02", "PREFEITURA"}}));
    put(nova, QStringLiteral("Orgao.xml"), orgaos({{"01", "CAMARA"}, {"02", "PREFEITURA"}}));
    // Equal folders exit with 0 and print only the semicolon header and one summary line per file.
    const CliResult same = runCli({QStringLiteral("comparar"), anterior.path(), nova.path()});
    EXPECT_EQ(same.status, 0) << same.err.toStdString();
    EXPECT_EQ(same.out, QStringLiteral("ARQUIVO;SITUACAO;IGUAIS;SO_ANTERIOR;SO_NOVA\nORGAO.XML;IGUAL;2;0;0\n"));

    // A value containing a semicolon makes the detail line quote the whole record text; any
    // difference makes the exit status 1.
    put(nova, QStringLiteral("Orgao.xml"), orgaos({{"01", "CAMARA; MUNICIPAL"}, {"02", "PREFEITURA"}}));
    put(nova, QStringLiteral("Credor.xml"), sigapFile(QStringLiteral("Credor"), {QStringLiteral("creNome")}, {{"X"}}));
    const CliResult diff = runCli({QStringLiteral("comparar"), anterior.path(), nova.path(), QStringLiteral("--detalhe")});
    EXPECT_EQ(diff.status, 1) << diff.err.toStdString();
    EXPECT_EQ(diff.out, QStringLiteral("ARQUIVO;SITUACAO;IGUAIS;SO_ANTERIOR;SO_NOVA\n"
                                       "ORGAO.XML;DIFERENTE;1;1;1\n"
                                       "CREDOR.XML;SO_NA_NOVA;0;0;1\n"
                                       "ORGAO.XML;-;orgCodigo=01|orgNome=CAMARA\n"
                                       "ORGAO.XML;+;\"orgCodigo=01|orgNome=CAMARA; MUNICIPAL\"\n"
                                       "CREDOR.XML;+;creNome=X\n"));

    struct Refused
    {
        QStringList args;
        int status;
        const char *message;
    };
    // Every refusal exits with 2, puts its message on the error stream and prints nothing on
    // standard output; --detalhes is an unknown option, unlike --detalhe.
    const QList<Refused> refused = {
        {{anterior.path()}, 2, "Informe as duas pastas"},
        {{anterior.path(), anterior.path() + QStringLiteral("/nao-existe")}, 2, "Pasta não encontrada"},
        {{anterior.path(), nova.path(), QStringLiteral("--detalhes")}, 2, "Opção desconhecida"},
    };
    for (const Refused &r : refused) {
        const CliResult res = runCli(QStringList{QStringLiteral("comparar")} + r.args);
        EXPECT_EQ(res.status, r.status);
        EXPECT_TRUE(res.err.contains(QString::fromUtf8(r.message))) << res.err.toStdString();
        EXPECT_TRUE(res.out.isEmpty());
    }

    // A file that is not well-formed gives exit status 3, with an error that names the file.
    writeBytes(nova.filePath(QStringLiteral("Orgao.xml")), "<Orgao><E>");
    const CliResult bad = runCli({QStringLiteral("comparar"), anterior.path(), nova.path()});
    EXPECT_EQ(bad.status, 3);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("ORGAO.XML"))) << bad.err.toStdString();
}

TEST_F(CompararCommand, PdfHoldsTheSummaryAndTheDifferingRecords)
{
    put(anterior, QStringLiteral("Orgao.xml"), orgaos({{"01", "CAMARA"}}));
    put(nova, QStringLiteral("Orgao.xml"), orgaos({{"01", "CAMARA MUNICIPAL"}}));
    const QString pdf = anterior.filePath(QStringLiteral("comparacao.pdf"));
    const CliResult r = runCli({QStringLiteral("comparar"), anterior.path(), nova.path(), QStringLiteral("--detalhe"),
                                QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    QProcess text;
    // pdftotext with -layout and - writes the PDF's text to standard output; the wait allows up to
    // 60 seconds.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString got = QString::fromUtf8(text.readAllStandardOutput());
    // The text must hold the title, the status word and the new record's text, which the detail
    // option adds.
    EXPECT_TRUE(got.contains(QStringLiteral("COMPARAÇÃO DE GERAÇÕES"))) << got.toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("DIFERENTE"))) << got.toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("orgCodigo=01|orgNome=CAMARA MUNICIPAL"))) << got.toStdString();
}

} // namespace
} // namespace sigap::test
