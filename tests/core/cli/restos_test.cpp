// The "restos" command of the headless program, run as a separate process.
#include "base/win1252.h"
#include "support/cliprocess.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::TempInstallation;

// One allocation (ficha 10, entity 1), two suppliers, two CONPLA_TCE accounts and three 2008
// commitments with different defects. There is also a 2009 negative entry tied to commitment 1 by
// PKEMPA, and an FRESPA row 501 that commitment 1 points to through PKEMPR.
class RestosCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321110000"}, {"CODLO", "020101"}});
        // Supplier 1's name holds a semicolon and double quotes, to exercise the CSV quoting in
        // the listing.
        inst.insert("DESFOR", {{"CODIF", 1}, {"NOME", "JOSÉ; \"ZÉ\" DA SILVA"}});
        inst.insert("DESFOR", {{"CODIF", 2}, {"NOME", "AÇOUGUE SÃO JOÃO"}});
        inst.insert("CONPLA_TCE", {{"BALCO", "333903999000000"}, {"GRUPO", "F"}});
        inst.insert("CONPLA_TCE", {{"BALCO", "333903900000000"}, {"GRUPO", "F"}});
        // Commitment 1 ends its CATEC_ANT with a bare dot (only ERRO_CATEC flagged). Commitment 2
        // has a malformed CODLO, a null CATEC and a short CFPRO (all three flagged). Commitment 3
        // is valid.
        commitment(1, 2, "1234.5", "020101", "3.3.90.39.", "10.301.0010.2002.0000", 501);
        commitment(2, 1, "0", "01'--", QVariant(), "10.301.0010.2002", 0);
        commitment(3, 2, "20", "020101", "3.3.90.39.99", "10.301.0010.2002.0001", 0);
        // The negative entry is left out of the listing and of the count; "--corrigir-99" copies
        // commitment 1's corrected codes onto it.
        QVariantMap negative{{"PKEMP", 4}, {"NEMPG", 104}, {"FICHA", 10}, {"CODIF", 2}, {"VADEM", "-5"},
                             {"DATAE", QDateTime(QDate(2009, 2, 1), QTime(0, 0))}, {"PKEMPA", 1}};
        inst.insert("DESPES", negative);
        inst.insert("FRESPA", {{"PKEMP", 501}});
    }

    // NEMPG is 100 + pkemp, and the day of June 2008 is pkemp, so pkemp must be a valid day. A
    // pkempr of 0 leaves PKEMPR null.
    void commitment(int pkemp, int codif, const char *vadem, const QVariant &codlo, const QVariant &catec,
                    const QVariant &cfpro, int pkempr)
    {
        QVariantMap m{{"PKEMP", pkemp}, {"NEMPG", 100 + pkemp}, {"FICHA", 10}, {"CODIF", codif},
                      {"VADEM", vadem}, {"DATAE", QDateTime(QDate(2008, 6, pkemp), QTime(0, 0))},
                      {"CODLO_ANT", codlo}, {"CATEC_ANT", catec}, {"CFPRO_ANT", cfpro}};
        if (pkempr)
            m.insert("PKEMPR", pkempr);
        inst.insert("DESPES", m);
    }

    // The embedded engine opens a database for one process at a time: the fixture's own
    // connection is closed while the command runs, and opened again afterwards.
    test::CliResult cli(const QStringList &args)
    {
        inst.attachment().close();
        const test::CliResult result = test::runCli(QStringList{QStringLiteral("restos")} + args);
        // Reopened after the command so that text() and inst.exec() can read and change the data
        // the program just wrote.
        inst.attachment() = fb::Attachment::open(inst.dbPath());
        return result;
    }

    // Reads the first column of the first row, or a marker text when no row matches, so a missing
    // row fails the comparison visibly.
    QString text(const QString &sql)
    {
        fb::Transaction tr = inst.attachment().begin();
        fb::Statement st(inst.attachment(), tr, sql);
        fb::Cursor c = st.open();
        return c.next() ? c.text(0) : QStringLiteral("<nenhuma linha>");
    }

    QStringList ini() const { return {QStringLiteral("--ini"), inst.iniPath()}; }

    TempInstallation inst;
};

TEST_F(RestosCliTest, ListarPrintsTheWindowsListAsCsv)
{
    const test::CliResult r = cli(QStringList{"--listar"} + ini());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("\n"));
    // Values use "1.234,50" style decimals and dd/MM/yyyy dates. A name with ";" is quoted with
    // inner quotes doubled, a null CATEC becomes an empty field, and the final "" comes from the
    // trailing newline.
    EXPECT_EQ(r.out.split("\n"),
              (QStringList{"PKEMP;NEMPG;DATA;NOME;VALOR;CODLO_ANT;CFPRO_ANT;CATEC_ANT;ERRO_CODLO;ERRO_CFPRO;ERRO_CATEC",
                           "1;101;01/06/2008;AÇOUGUE SÃO JOÃO;1.234,50;020101;10.301.0010.2002.0000;3.3.90.39.;N;N;S",
                           "2;102;02/06/2008;\"JOSÉ; \"\"ZÉ\"\" DA SILVA\";0,00;01'--;10.301.0010.2002;;S;S;S",
                           "3;103;03/06/2008;AÇOUGUE SÃO JOÃO;20,00;020101;10.301.0010.2002.0001;3.3.90.39.99;N;N;N",
                           ""}));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(RestosCliTest, Corrigir99CompletesSavesAndPropagates)
{
    const test::CliResult r = cli(QStringList{"--corrigir-99"} + ini());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Commitments 1 and 2 changed; commitment 3 was already complete.
    EXPECT_EQ(r.out, "2 empenhos alterados.\n"); // the commitments, not the negative entry propagated
    EXPECT_EQ(text("SELECT CATEC_ANT FROM DESPES WHERE PKEMP=1"), "3.3.90.39.99");
    // With no category at all, "99" is stored alone.
    EXPECT_EQ(text("SELECT CATEC_ANT FROM DESPES WHERE PKEMP=2"), "99");
    EXPECT_EQ(text("SELECT CATEC_ANT FROM DESPES WHERE PKEMP=3"), "3.3.90.39.99");
    // The FRESPA row referenced by commitment 1's PKEMPR gets commitment 1's CODLO.
    EXPECT_EQ(text("SELECT CODLO_ANT FROM FRESPA WHERE PKEMP=501"), "020101");
    EXPECT_EQ(text("SELECT CATEC_ANT || '|' || CODLO_ANT || '|' || CFPRO_ANT FROM DESPES WHERE PKEMP=4"),
              "3.3.90.39.99|020101|10.301.0010.2002.0000");

    // A second run finds nothing to complete: "99" stays as it is (still marked, for the user).
    const test::CliResult again = cli(QStringList{"--corrigir-99"} + ini());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "0 empenhos alterados.\n");
    EXPECT_EQ(text("SELECT CATEC_ANT FROM DESPES WHERE PKEMP=2"), "99");
}

TEST_F(RestosCliTest, RelatorioWritesTheFileAndTellsWhetherItHasFindings)
{
    const QString file = inst.dataDir() + "RPAUDESP.TXT";
    // A CODLO_ANT that no allocation uses is a finding, so the report's status becomes 1, and
    // stdout carries only the report's path.
    inst.exec("UPDATE DESPES SET CODLO_ANT='030101' WHERE PKEMP=3"); // used by no allocation
    const test::CliResult r = cli(QStringList{"--relatorio"} + ini());
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, file + "\n");
    const QByteArray bytes = test::readBytes(file);
    // The report is Windows-1252 and opens with CR LF before the first heading.
    EXPECT_TRUE(bytes.startsWith(encode1252("<<  EMPENHOS COM UNIDADE ORÇAMENTÁRIA INVÁLIDA >> ").prepend("\r\n")))
        << bytes.toStdString();
    // The supplier's name is compared as bytes in the same single-byte encoding, not as UTF-8.
    EXPECT_TRUE(bytes.contains("A\xC7OUGUE S\xC3O JO\xC3O"));

    // With the PDF: the printed report's heading, page count, lines and end.
    QTemporaryDir out;
    const QString pdf = out.filePath("restos.pdf");
    const test::CliResult printed = cli(QStringList{"--relatorio", "--pdf", pdf} + ini());
    EXPECT_EQ(printed.status, 1) << printed.err.toStdString();
    // Needs pdftotext on the PATH; "-layout" keeps the columns, so the headings appear as printed.
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"PREFEITURA MUNICIPAL DE TESTE", "INCONSISTENCIAS - AUDESP", "Pag. 01 de 01",
                                 "RESTOS A PAGAR", "PRINCIPAIS CORREÇÕES À SEREM FEITAS NOS RESTOS A PAGAR",
                                 "EMPENHOS COM UNIDADE ORÇAMENTÁRIA INVÁLIDA", "AÇOUGUE SÃO JOÃO"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected << "\n" << content.toStdString();
    // The end marker is printed with spaces between its letters, so every space is removed before
    // comparing.
    EXPECT_TRUE(content.simplified().remove(' ').endsWith("FIM")) << content.toStdString(); // "F I M", spaced

    // Nothing to correct: an empty file, status 0.
    inst.exec("UPDATE DESPES SET CATEC_ANT='3.3.90.39.99', CODLO_ANT='020101', CFPRO_ANT='10.301.0010.2002.0000'");
    const test::CliResult clean = cli(QStringList{"--relatorio"} + ini());
    EXPECT_EQ(clean.status, 0) << clean.err.toStdString();
    EXPECT_EQ(test::readBytes(file), QByteArray());

    // A failure: status 3, the "FALHA-> " line ends the file, the message on stderr.
    inst.exec("DROP TABLE CONPLA_TCE");
    const test::CliResult failed = cli(QStringList{"--relatorio"} + ini());
    EXPECT_EQ(failed.status, 3);
    // Only the prefix is compared, because the rest is the database engine's own message.
    EXPECT_TRUE(test::readBytes(file).startsWith("FALHA-> Tabela ou vis")) << test::readBytes(file).toStdString();
    EXPECT_TRUE(failed.err.contains("CONPLA_TCE")) << failed.err.toStdString();
}

TEST_F(RestosCliTest, BadArgumentsAreRefusedWithStatus2)
{
    struct Case
    {
        QStringList args;
        const char *message;
    };
    // Refused: no action, two actions, "--pdf" outside "--relatorio", "--pdf" without a file, an
    // option "restos" does not take, and a stray word. An empty message matches any stderr; only
    // the status and the help hint are checked then.
    const QList<Case> cases = {
        {{}, "--relatorio, --listar e --corrigir-99"},
        {{"--listar", "--relatorio"}, "--relatorio, --listar e --corrigir-99"},
        {{"--listar", "--pdf", "x.pdf"}, "--pdf vale só com --relatorio"},
        {{"--relatorio", "--pdf"}, ""},
        {{"--listar", "--mes", "12"}, ""},
        {{"--listar", "sobra"}, ""},
    };
    for (const Case &c : cases) {
        const test::CliResult r = cli(c.args + ini());
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Each refusal points to the command's own help.
        EXPECT_TRUE(r.err.contains("sigap-ro-cli restos --help")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    const test::CliResult help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Uso: sigap-ro-cli restos"));
}

} // namespace
} // namespace sigap
