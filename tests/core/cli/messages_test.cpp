// Messages an operator can act on: why the database could not be opened (in use by another
// program, no ini file, an ini without the exercise), and an entity that does not exist
// refused by "balancete" as "gerar" refuses it.
#include "data/database.h"
#include "support/cliprocess.h"
#include "support/testinstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sigap;
using sigap::test::CliResult;
using sigap::test::runCli;
using sigap::test::TempInstallation;

namespace {

// The message of a failed connection of a data module on the ini.
QString connectionFailure(const ZeltIni &ini)
{
    Database db(ini);
    try {
        db.create();
    } catch (const fb::Error &e) {
        return e.message();
    }
    return QStringLiteral("(connected)");
}

} // namespace

TEST(ConnectionMessages, DatabaseInUseByAnotherProgram)
{
    TempInstallation inst;
    inst.attachment(); // this process holds the database with the embedded engine
    QTemporaryDir out;
    const CliResult r = runCli({QStringLiteral("balancete"), QStringLiteral("--ini"), inst.iniPath(), QStringLiteral("--periodo"),
                          QStringLiteral("12"), QStringLiteral("--tipo"), QStringLiteral("1")});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("A base de dados ") + inst.dbPath()
                               + QStringLiteral(" está em uso por outro programa neste computador.")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("deve ser aberta pelo servidor Firebird"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(inst.iniPath())) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("engine instance"))) << r.err.toStdString();
}

TEST(ConnectionMessages, NameTheIniAndTheDatabaseTried)
{
    TempInstallation inst;
    inst.attachment().close();

    // No ini file where it was said to be.
    const QString missing = inst.root() + QStringLiteral("/outro/Zelt.ini");
    QString text = connectionFailure(ZeltIni(missing));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Não foi possível conectar com a base de dados ARQ/ZELT.FDB.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("O arquivo de configuração %1 não existe.").arg(missing)))
        << text.toStdString();

    // The ini found, its exercise empty: the path tried, the ini read and the key to fill.
    inst.setIni(QStringLiteral("Ano"), QString());
    text = connectionFailure(inst.ini());
    EXPECT_TRUE(text.contains(QStringLiteral("ARQ/ZELT.FDB."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Arquivo de configuração lido: ") + inst.iniPath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A chave \"Ano\" (o exercício) está vazia ou ausente na seção [ZELT]")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Erro do banco de dados: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Caminho_Base_Dados"))) << text.toStdString();

    // Restored, it connects.
    inst.setIni(QStringLiteral("Ano"), inst.ano());
    EXPECT_EQ(connectionFailure(inst.ini()), QStringLiteral("(connected)"));
}

TEST(EntityRefusal, BalanceteRefusesAnEntityGerarRefuses)
{
    TempInstallation inst;
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("NOME"), QStringLiteral("PREFEITURA")}});
    inst.attachment().close();
    QTemporaryDir out;
    const CliResult gerar = runCli({QStringLiteral("gerar"), QStringLiteral("--ini"), inst.iniPath(), QStringLiteral("--mes"),
                              QStringLiteral("12"), QStringLiteral("--pasta"), out.path(), QStringLiteral("--entidade"),
                              QStringLiteral("9")});
    const CliResult balancete = runCli({QStringLiteral("balancete"), QStringLiteral("--ini"), inst.iniPath(),
                                  QStringLiteral("--periodo"), QStringLiteral("12"), QStringLiteral("--tipo"),
                                  QStringLiteral("0"), QStringLiteral("--entidade"), QStringLiteral("9")});
    const QString refusal = QStringLiteral("Entidade 09 não encontrada no cadastro de entidades (TABEMPRESA).");
    EXPECT_EQ(gerar.status, 3);
    EXPECT_TRUE(gerar.err.contains(refusal)) << gerar.err.toStdString();
    EXPECT_EQ(balancete.status, gerar.status);
    EXPECT_TRUE(balancete.err.contains(refusal)) << balancete.err.toStdString();
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}
