// The headless generation end to end on a demo municipality: every file of the three groups
// is written, the exit status follows the defects the demo carries, and the error log reads
// back with the same defects the command printed.
#include "config/zeltini.h"
#include "sigap/errorlog.h"
#include "support/cliprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sigap;

namespace {

using Result = sigap::test::CliResult;
using sigap::test::runCli;

Result cli(const QStringList &args) { return runCli(args); }

// The list names of every file of the three groups, in the run's order.
const QStringList kFiles = {
    "EMPENHO.XML", "LIQUIDACAO.XML", "PAGAMENTO.XML", "BALANCETERECEITA.XML", "RECEITA.XML",
    "BALANCETEDESPESA.XML", "DECRETO.XML", "BALANCETEVERIFICACAO.XML",
    "RECEITADESPESAEXTRAORCAMENTARIA.XML", "SUBSIDIOVEREADORES.XML", "ORGAO.XML",
    "UNIDADEORCAMENTARIA.XML", "FUNCAO.XML", "SUBFUNCAO.XML", "PROGRAMA.XML",
    "PROJETOATIVIDADEOPERACAOESPECIAL.XML", "RUBRICADESPESA.XML", "RECURSOVINCULADO.XML",
    "CREDOR.XML", "CONTADISPONIBILIDADE.XML", "CONTAOPERACAO.XML",
};

} // namespace

TEST(DemoRun, EveryFileWrittenDefectsLoggedAndTheLogReadsBack)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("demo"));
    const QString ini = root + QStringLiteral("/Zelt.ini");
    const QString out = dir.filePath(QStringLiteral("saida"));
    ASSERT_TRUE(QDir().mkpath(out));

    const Result demo = cli({QStringLiteral("demo"), root});
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();

    // The demo carries defects on purpose (a creditor without document, a short history...):
    // files are generated, and the status says defects were logged.
    const Result run = cli({QStringLiteral("gerar"), QStringLiteral("--mes"), QStringLiteral("12"),
                            QStringLiteral("--pasta"), out, QStringLiteral("--ini"), ini});
    ASSERT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Existem Arquivos Gerados com Erro!")) ||
                run.err.contains(QStringLiteral("Existem Arquivos Gerados com Erro!")));

    // Every file of the three groups is in the folder (names compared without case), each a
    // complete document, and listed in the table.
    QSet<QString> written;
    for (const QFileInfo &f : QDir(out).entryInfoList(QDir::Files))
        written.insert(f.fileName().toUpper());
    for (const QString &name : kFiles) {
        EXPECT_TRUE(written.contains(name)) << name.toStdString();
        EXPECT_TRUE(run.out.contains(name)) << name.toStdString();
    }
    EXPECT_EQ(written.size(), kFiles.size());
    for (const QFileInfo &f : QDir(out).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QByteArray root = f.completeBaseName().toUtf8();
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << root.constData();
        EXPECT_TRUE(bytes.endsWith("</" + root + ">\r\n")) << root.constData();
    }

    // ERROLOG.XML in the data folder reads back, and the log command prints its defects.
    const QString logFile = nativePath(PEGA_CAMINHO(ZeltIni(ini), QStringLiteral("D")) + QStringLiteral("ERROLOG.XML"));
    const QList<LogRecord> log = loadErrorLog(logFile);
    ASSERT_FALSE(log.isEmpty());
    QSet<QString> logged;
    for (const LogRecord &r : log)
        logged.insert(r.ARQUIVO);
    EXPECT_TRUE(logged.contains(QStringLiteral("CREDOR.XML")));
    EXPECT_TRUE(logged.contains(QStringLiteral("EMPENHOS.XML")));

    const Result shown = cli({QStringLiteral("log"), QStringLiteral("--ini"), ini});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    for (const LogRecord &r : log)
        EXPECT_TRUE(shown.out.contains(r.DESCRICAO)) << r.DESCRICAO.toStdString();
}
