// "demo": creates the demo municipality's installation (Zelt.ini and the exercise database).
#include "cli/clisupport.h"
#include "cli/command.h"

#include "config/zeltini.h"
#include "data/fb.h"
#include "demo/demo.h"
#include "demo/trialbalance.h"
#include "registers/vereadores.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace sigap::cli {

namespace {

const char *kHelp =
    "Uso: sigap-ro-cli demo PASTA [opções]\n"
    "\n"
    "Cria na pasta uma instalação de demonstração: o arquivo Zelt.ini e o banco de dados\n"
    "do exercício de 2026 (base/ARQ2026/ZELT2026.FDB) de um município fictício com\n"
    "prefeitura, câmara e instituto de previdência, seu orçamento, um ano de empenhos,\n"
    "liquidações, pagamentos, receitas e os lançamentos no plano de contas do Tribunal.\n"
    "A mesma semente gera sempre o mesmo banco de dados.\n"
    "\n"
    "Opções:\n"
    "  --escala N       tamanho do município: 1 (padrão) é uma cidade pequena; o volume\n"
    "                   cresce na proporção (100 dá mais de 100 mil empenhos)\n"
    "  --semente S      semente dos números aleatórios (padrão: 2026)\n"
    "  --substituir     recria o banco de dados quando ele já existe\n"
    "  --resumo         não cria nada: mostra o que o banco de dados da pasta contém\n"
    "  --help           mostra esta ajuda\n"
    "\n"
    "Situação de saída: 0 concluído; 2 argumentos inválidos; 3 falha (banco de dados já\n"
    "existente sem --substituir, erro do banco de dados ou de gravação).\n";

struct DemoArgs
{
    QString pasta;
    int escala = 1;
    quint64 semente = 2026;
    bool substituir = false;
    bool resumo = false;
    bool help = false;
    QString error;
};

DemoArgs parse(const QStringList &args)
{
    const ParsedOptions options = parseOptions(args, {QStringLiteral("escala"), QStringLiteral("semente")},
                                               {QStringLiteral("substituir"), QStringLiteral("resumo")}, 1);
    DemoArgs a;
    a.help = options.help;
    a.error = options.error;
    if (!a.error.isEmpty())
        return a;
    a.pasta = options.positional.value(0);
    a.substituir = options.has(QStringLiteral("substituir"));
    a.resumo = options.has(QStringLiteral("resumo"));
    bool ok = true;
    if (options.has(QStringLiteral("escala"))) {
        const QString value = options.value(QStringLiteral("escala"));
        a.escala = value.toInt(&ok);
        if (!ok || a.escala < 1 || a.escala > 1000) {
            a.error = QStringLiteral("Escala inválida: %1 (use um número inteiro de 1 a 1000).").arg(value);
            return a;
        }
    }
    if (options.has(QStringLiteral("semente"))) {
        const QString value = options.value(QStringLiteral("semente"));
        a.semente = value.toULongLong(&ok);
        if (!ok) {
            a.error = QStringLiteral("Semente inválida: %1 (use um número inteiro não negativo).").arg(value);
            return a;
        }
    }
    if (!a.help && a.pasta.isEmpty())
        a.error = QStringLiteral("Informe a pasta da demonstração.");
    return a;
}

void printCounts(const std::vector<std::pair<QString, qint64>> &counts)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    qint64 total = 0;
    out() << "Registros por tabela:\n";
    for (const auto &[table, rows] : counts) {
        out() << "  " << table.leftJustified(20) << br.toString(rows).rightJustified(12) << "\n";
        total += rows;
    }
    out() << "  " << QStringLiteral("Total").leftJustified(20) << br.toString(total).rightJustified(12) << "\n";
}

int showSummary(const QString &root)
{
    const QString file = demo::demoDatabaseFile(root);
    if (!QFileInfo(file).isFile()) {
        err() << "Não há banco de dados de demonstração em " << file << "\n";
        err().flush();
        return ExitFailure;
    }
    try {
        fb::Attachment attachment = fb::Attachment::open(file);
        fb::Transaction transaction = attachment.begin();
        QString cliente;
        {
            fb::Statement s(attachment, transaction, QStringLiteral("SELECT CLNT1, MEXER FROM CADCLI"));
            fb::Cursor c = s.open();
            if (c.next())
                cliente = c.text(0) + QStringLiteral(" (exercício ") + c.text(1) + QLatin1Char(')');
        }
        QStringList tables;
        {
            fb::Statement s(attachment, transaction,
                            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                           "AND RDB$VIEW_BLR IS NULL ORDER BY RDB$RELATION_NAME"));
            fb::Cursor c = s.open();
            while (c.next())
                tables << c.text(0);
        }
        std::vector<std::pair<QString, qint64>> counts;
        for (const QString &t : tables) {
            fb::Statement s(attachment, transaction, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t));
            fb::Cursor c = s.open();
            c.next();
            counts.emplace_back(t, c.int64(0));
        }
        out() << "Demonstração: " << cliente << "\n";
        out() << "Banco de dados: " << file << "\n\n";
        printCounts(counts);
        out().flush();
        return ExitOk;
    } catch (const std::exception &e) {
        err() << "Não foi possível ler a demonstração: " << errorMessage(e) << "\n";
        err().flush();
        return ExitFailure;
    }
}

int runDemo(const QStringList &args)
{
    const DemoArgs a = parse(args);
    if (a.help)
        return printHelp(kHelp);
    if (!a.error.isEmpty())
        return refuseArguments(QStringLiteral("demo"), a.error);
    const QString root = QDir::cleanPath(QDir(a.pasta).absolutePath());
    if (a.resumo)
        return showSummary(root);

    const QString file = demo::demoDatabaseFile(root);
    if (QFileInfo::exists(file) && !a.substituir) {
        err() << "Já existe um banco de dados de demonstração em " << file
              << "\nUse --substituir para criá-lo de novo.\n";
        err().flush();
        return ExitFailure;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        err() << "Não foi possível criar a pasta " << QFileInfo(file).absolutePath() << "\n";
        err().flush();
        return ExitFailure;
    }

    // Built beside the old database and put in its place only when complete: a failure
    // leaves the previous demo as it was.
    const QString building = file + QStringLiteral(".novo");
    QFile::remove(building);
    QElapsedTimer clock;
    clock.start();
    demo::DemoSummary summary;
    int councillors = 0;
    demo::DemoOptions options;
    options.escala = a.escala;
    options.semente = a.semente;
    try {
        summary = demo::createDemoDatabase(building, options, [](const QString &stage) {
            err() << "  " << stage << "…\n";
            err().flush();
        });
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw std::runtime_error(QStringLiteral("Não foi possível substituir %1.").arg(file).toStdString());
        if (!QFile::rename(building, file))
            throw std::runtime_error(QStringLiteral("Não foi possível gravar %1.").arg(file).toStdString());
        demo::writeDemoIni(root);
        demo::addTrialBalanceDemo(root);
        fb::Attachment attachment = fb::Attachment::open(file);
        councillors = demo::writeDemoCouncillors(attachment, VereadorRegister::filePath(ZeltIni(root + QStringLiteral("/Zelt.ini"))),
                                                 options);
    } catch (const std::exception &e) {
        QFile::remove(building);
        err() << "Não foi possível criar a demonstração: " << errorMessage(e) << "\n";
        err().flush();
        return ExitFailure;
    }

    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    out() << "Demonstração criada: " << summary.municipio << " (exercício " << demo::DemoYear << ", escala " << a.escala
          << ", semente " << a.semente << ")\n";
    out() << "Banco de dados: " << file << "\n";
    out() << "Configuração: " << root << "/Zelt.ini\n\n";
    printCounts(summary.registros);
    out() << "Cadastro de subsídios a vereadores (VEREADOR_RO.XML): " << councillors << " registros\n";
    out() << "Tempo: " << br.toString(clock.elapsed() / 1000.0, 'f', 1) << " s\n";
    out().flush();
    return ExitOk;
}

const Registrar registrar({QStringLiteral("demo"), QStringLiteral("cria uma instalação de demonstração (município fictício)"),
                           &runDemo});

} // namespace

} // namespace sigap::cli
