// "balancete": computes a trial balance period into CONPLA_TCE_MES and prints the rows stored.
#include "cli/clisupport.h"
#include "cli/command.h"

#include "balance/balancete.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "data/fb.h"
#include "sigap/messages.h"

#include <QTextStream>

#include <exception>

namespace sigap::cli {
namespace {

void help(QTextStream &out)
{
    out << "Uso: sigap-ro-cli balancete --periodo N --tipo 0|1|2 [--entidade E] [--mesmo-codigo] [--ini ARQUIVO]\n"
           "\n"
           "Calcula o balancete de verificação do período na tabela CONPLA_TCE_MES e mostra as\n"
           "linhas gravadas (MES, UG, BALCO, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL).\n"
           "\n"
           "Opções:\n"
           "  --periodo N      0 Saldo Abertura, 1 a 12 os meses, 13 Encerramento Parcial,\n"
           "                   14 Encerramento Final\n"
           "  --tipo T         0 isolado (exige --entidade), 1 conjunto, 2 consolidado\n"
           "  --entidade E     código da entidade (TABEMPRESA.EMPRESA) do balancete isolado\n"
           "  --mesmo-codigo   no balancete isolado, inclui todas as entidades com o mesmo\n"
           "                   código Audesp da entidade informada\n"
           "  --ini ARQUIVO    arquivo Zelt.ini a usar (padrão: procurado como diz sigap-ro-cli --help)\n"
           "  --help           mostra esta ajuda\n"
           "\n"
           "Saída: 0 calculado; 2 cálculo cancelado com mensagem; 3 falha.\n";
}

int run(const QStringList &rawArgs)
{
    auto usageError = [](const QString &message) {
        err() << "Erro: " << message << "\n"
              << "Use \"sigap-ro-cli balancete --help\" para ver as opções.\n";
        err().flush();
        return int(ExitFailure);
    };

    QStringList args = rawArgs;
    const bool mesmoCodigo = args.removeAll(QStringLiteral("--mesmo-codigo")) > 0;
    const ParsedOptions options = parseOptions(
        args, {QStringLiteral("periodo"), QStringLiteral("tipo"), QStringLiteral("entidade"), QStringLiteral("ini")});
    if (options.help) {
        help(out());
        out().flush();
        return ExitOk;
    }
    if (!options.error.isEmpty())
        return usageError(options.error);
    const QString periodo = options.value(QStringLiteral("periodo"));
    const QString tipo = options.value(QStringLiteral("tipo"));
    QString entidade = options.value(QStringLiteral("entidade"));

    bool ok = false;
    const int mes = periodo.toInt(&ok);
    if (!ok || mes < TrialBalance::kFirstPeriod || mes > TrialBalance::kLastPeriod)
        return usageError(QStringLiteral("--periodo deve ser um número de 0 a 14"));
    const int kind = tipo.toInt(&ok);
    if (!ok || kind < 0 || kind > 2)
        return usageError(QStringLiteral("--tipo deve ser 0, 1 ou 2"));
    if (kind == TrialBalance::Isolado && entidade.trimmed().isEmpty())
        return usageError(QStringLiteral("o balancete isolado (--tipo 0) exige --entidade"));
    if (kind == TrialBalance::Isolado) {
        entidade.trimmed().toInt(&ok);
        if (!ok)
            return usageError(QStringLiteral("--entidade deve ser o código numérico da entidade"));
    }
    if (mesmoCodigo && kind != TrialBalance::Isolado)
        return usageError(QStringLiteral("--mesmo-codigo vale só para o balancete isolado"));

    StderrMessages messages;
    try {
        Database db{ZeltIni(iniPathOption(options))};
        db.create();
        TrialBalance balance(db, messages);
        if (mesmoCodigo) {
            const auto rows = db.rows(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                      {{QStringLiteral("EMPRESA"), entidade.trimmed().toInt()}});
            bool codOk = false;
            const int cod = rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("CODAUDESP")).toString().trimmed().toInt(&codOk);
            if (!codOk) {
                err() << "Erro: a entidade " << entidade << " não tem código Audesp.\n";
                return ExitFailure;
            }
            balance.TODAS_MESMO_COD = true;
            balance.COD_AUDESP_ENTIDADE = cod;
        }
        if (!balance.CALCULA_BALANCETE(mes, kind, entidade))
            return ExitNotStarted; // cancelled with a message

        const QList<BalanceRow> rows = balance.storedRows(mes, kind, entidade);
        QTextStream &o = out();
        o << TrialBalance::kindLabels().at(kind) << " - " << TrialBalance::periodLabels().at(mes) << "\n";
        o << QStringLiteral("MES").rightJustified(3) << ' ' << QStringLiteral("UG").rightJustified(4) << ' '
            << QStringLiteral("BALCO").leftJustified(18) << ' '
            << QStringLiteral("SALDO_INICIAL").rightJustified(20) << ' ' << QStringLiteral("DEBIT").rightJustified(20)
            << ' ' << QStringLiteral("CREDI").rightJustified(20) << ' '
            << QStringLiteral("SALDO_FINAL").rightJustified(20) << "\n";
        for (const BalanceRow &r : rows) {
            o << QString::number(r.MES).rightJustified(3) << ' ' << QString::number(r.UG).rightJustified(4) << ' '
                << r.BALCO.leftJustified(18) << ' ' << r.SALDO_INICIAL.toBrazilian().rightJustified(20) << ' '
                << r.DEBIT.toBrazilian().rightJustified(20) << ' ' << r.CREDI.toBrazilian().rightJustified(20)
                << ' ' << r.SALDO_FINAL.toBrazilian().rightJustified(20) << "\n";
        }
        o << rows.size() << (rows.size() == 1 ? " linha gravada.\n" : " linhas gravadas.\n");
        o.flush();
        return ExitOk;
    } catch (const std::exception &e) {
        err() << "Erro: " << errorMessage(e) << "\n";
    }
    err().flush();
    return ExitFailure;
}

const Registrar registrar({QStringLiteral("balancete"),
                           QStringLiteral("calcula o balancete de verificação de um período (CONPLA_TCE_MES)"),
                           &run});

} // namespace
} // namespace sigap::cli
