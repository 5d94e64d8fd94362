// The headless commands "gerar" and "log", run as the built program on a small installation.
#include "runfixture.h"
#include "support/cliprocess.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace sigap::test {
namespace {

using Result = CliResult;

// Shorthand so each command run in the tests reads as one call.
Result cli(const QStringList &args) { return runCli(args); }

// Each test gets a fresh installation seeded by seedMunicipio and an empty output folder. The
// command runs as a separate process, so the fixture keeps no database connection open while it
// runs.
class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops at once with a build hint, instead of letting every command fail for a missing
        // program.
        ASSERT_TRUE(QFileInfo::exists(cliProgram())) << "build sigap-ro-cli first: " << cliProgram().toStdString();
        seedMunicipio(inst);
        // The embedded engine opens a database in one process at a time: leave it to the program.
        inst.attachment().close();
    }

    // Defaults: month 1, the temporary output folder, only the "complementares" group. Extra
    // arguments are appended after these, so the refusal cases expect a repeated option such as
    // "--mes 13" or "--pasta" to act with its later value.
    QStringList gerar(const QStringList &more) const
    {
        return QStringList{QStringLiteral("gerar"), QStringLiteral("--ini"), inst.iniPath(), QStringLiteral("--mes"),
                           QStringLiteral("1"), QStringLiteral("--pasta"), out.path(), QStringLiteral("--grupos"),
                           QStringLiteral("complementares")}
            + more;
    }

    TempInstallation inst;
    QTemporaryDir out;
};

TEST_F(Cli, GenerateAndShowTheLog)
{
    // No run yet: no log.
    Result r = cli({QStringLiteral("log"), QStringLiteral("--ini"), inst.iniPath()});
    // Before any run there is no log: status 3 and the not-found message on stderr.
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Arquivo de Log não Econtrado!\n"))) << r.err.toStdString();

    // All entities: files written, defects logged.
    r = cli(gerar({}));
    // Status 1 means files were written but at least one has defects, and the stderr summary says
    // so.
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("ERRO: Existem Arquivos Gerados com Erro!"))) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header line plus at least eight file rows.
    ASSERT_GE(lines.size(), 9) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Arquivo Gerado"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Registros")) && lines[0].contains(QStringLiteral("Tamanho")));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Matches the file name followed by a space, so a longer name with the same start is not
    // taken. simplified() collapses the column padding to single spaces, and an absent row gives
    // an empty string, which fails the checks.
    auto rowOf = [&](const char *name) {
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String(name) + QLatin1Char(' ')))
                return l.simplified();
        return QString();
    };
    // On disk the file is "Orgao.xml", while the table shows the name in capitals; its real size
    // becomes the expected Tamanho column.
    const qint64 orgaoBytes = QFileInfo(out.path() + QStringLiteral("/Orgao.xml")).size();
    ASSERT_GT(orgaoBytes, 0);
    // Expected row: name, 2 records, today's date, the size as sizeInKb formats it, and the
    // success text.
    EXPECT_EQ(rowOf("ORGAO.XML"),
              QStringLiteral("ORGAO.XML 2 %1 %2 Arquivo Gerado com Sucesso").arg(today, sizeInKb(orgaoBytes)));
    EXPECT_TRUE(rowOf("UNIDADEORCAMENTARIA.XML").endsWith(QStringLiteral(" Arquivo Criado com Erros")));
    EXPECT_TRUE(rowOf("RUBRICADESPESA.XML").startsWith(QStringLiteral("RUBRICADESPESA.XML 3 ")));

    r = cli({QStringLiteral("log"), QStringLiteral("--ini"), inst.iniPath()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Log rows are tab-separated: the file, a number, the message and the module, each ending with
    // a newline.
    EXPECT_TRUE(r.out.contains(QStringLiteral("UNIDADEORCAMENTARIA.XML\t2\tCAMPO IDENTIFICADOR NÃO PODE SER VAZIO\t"
                                              "MÓDULO TCE/RO - PARÂMETROS DAS UNIDADES ORÇAMENTARIAS\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("PROJETOATIVIDADEOPERACAOESPECIAL.XML\t1\t")));

    // The legislative alone has no defect; its log replaces the previous one.
    r = cli(gerar({QStringLiteral("--entidade"), QStringLiteral("2")}));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("OK: Arquivos Gerados com Sucesso!"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ORGAO.XML")));
    r = cli({QStringLiteral("log"), QStringLiteral("--ini"), inst.iniPath()});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.out.contains(QStringLiteral("UNIDADEORCAMENTARIA.XML"))) << r.out.toStdString();
}

TEST_F(Cli, StatusTellsWhyNothingWasGenerated)
{
    QTemporaryDir elsewhere;
    QFile ini(elsewhere.path() + QStringLiteral("/Zelt.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // An ini whose database folder does not exist, for the "no database" case; it is written with
    // CR LF line ends.
    ini.write("[ZELT]\r\nAno=2009\r\nCaminho_Base_Dados=" + elsewhere.path().toUtf8() + "/nenhuma/\r\n");
    ini.close();

    // Status 2 is for refused arguments; status 3 is for problems found while running (entity,
    // database, ini). Each case expects stderr to contain a part of the message.
    const struct
    {
        const char *what;
        QStringList args;
        int status;
        const char *err; // part of stderr
    } cases[] = {
        {"folder missing", gerar({"--pasta", out.path() + "/nada"}), 2, "Atenção: Local onde o Arquivo será gerado Inexistente!"},
        {"no group", gerar({"--grupos", ","}), 2, "Selecione pelo menos 1(um) tipo de arquivo a ser gerado!"},
        {"bad month", gerar({"--mes", "13"}), 2, "Mês de referência inválido"},
        {"bad group", gerar({"--grupos", "outros"}), 2, "Grupo de arquivos desconhecido"},
        {"unknown entity", gerar({"--entidade", "9"}), 3, "Entidade 09 não encontrada"},
        {"unknown option", gerar({"--nada", "1"}), 2, "Opção desconhecida: --nada"},
        {"no database", {"gerar", "--ini", ini.fileName(), "--mes", "01", "--pasta", out.path()}, 3, "Erro: "},
        {"no ini", {"gerar", "--ini", elsewhere.path() + "/Outro.ini", "--mes", "01", "--pasta", out.path()}, 3,
         "Arquivo de configuração não encontrado"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
        // A refused run prints nothing on stdout, not even the table header.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // None of the refused runs left a file in the output folder.
    EXPECT_TRUE(folderFiles(out.path()).isEmpty());

    // Help on every command, in Portuguese.
    for (const char *command : {"gerar", "log"}) {
        const Result r = cli({QLatin1String(command), QStringLiteral("--help")});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Uso: sigap-ro-cli ") + QLatin1String(command))) << r.out.toStdString();
    }
}

} // namespace
} // namespace sigap::test
