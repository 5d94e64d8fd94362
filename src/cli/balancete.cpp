// "balancete": computes a trial balance period into CONPLA_TCE_MES and prints the rows stored.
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

enum Exit { Ok = 0, Cancelado = 2, Falha = 3 };

// Messages of the computation go to stderr, one per line.
class StderrMessages : public Messages
{
public:
    explicit StderrMessages(QTextStream &err) : m_err(err) {}
    void show(MessageIcon, const QString &title, const QString &text) override
    {
        m_err << title << ": " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << "\n";
        m_err.flush();
        ++count;
    }
    bool question(const QString &title, const QString &text, bool) override
    {
        show(MessageIcon::Question, title, text);
        return false;
    }
    int count = 0;

private:
    QTextStream &m_err;
};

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
           "  --ini ARQUIVO    arquivo Zelt.ini a usar (padrão: o da pasta do programa)\n"
           "  --help           mostra esta ajuda\n"
           "\n"
           "Saída: 0 calculado; 2 cálculo cancelado com mensagem; 3 falha.\n";
}

int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        help(out);
        return Ok;
    }

    auto usageError = [&](const QString &message) {
        err << "Erro: " << message << "\n"
            << "Use \"sigap-ro-cli balancete --help\" para ver as opções.\n";
        return int(Falha);
    };

    QString periodo, tipo, entidade, ini;
    bool mesmoCodigo = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString &target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--periodo"))
            ok = value(periodo);
        else if (a == QLatin1String("--tipo"))
            ok = value(tipo);
        else if (a == QLatin1String("--entidade"))
            ok = value(entidade);
        else if (a == QLatin1String("--ini"))
            ok = value(ini);
        else if (a == QLatin1String("--mesmo-codigo"))
            mesmoCodigo = true;
        else
            return usageError(QStringLiteral("opção desconhecida: %1").arg(a));
        if (!ok)
            return usageError(QStringLiteral("falta o valor de %1").arg(a));
    }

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

    StderrMessages messages(err);
    try {
        Database db(ini.isEmpty() ? ZeltIni() : ZeltIni(ini));
        db.create();
        TrialBalance balance(db, messages);
        if (mesmoCodigo) {
            const auto rows = db.rows(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                      {{QStringLiteral("EMPRESA"), entidade.trimmed().toInt()}});
            bool codOk = false;
            const int cod = rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("CODAUDESP")).toString().trimmed().toInt(&codOk);
            if (!codOk) {
                err << "Erro: a entidade " << entidade << " não tem código Audesp.\n";
                return Falha;
            }
            balance.TODAS_MESMO_COD = true;
            balance.COD_AUDESP_ENTIDADE = cod;
        }
        if (!balance.CALCULA_BALANCETE(mes, kind, entidade))
            return Cancelado;

        const QList<BalanceRow> rows = balance.storedRows(mes, kind, entidade);
        out << TrialBalance::kindLabels().at(kind) << " - " << TrialBalance::periodLabels().at(mes) << "\n";
        out << QStringLiteral("MES").rightJustified(3) << ' ' << QStringLiteral("UG").rightJustified(4) << ' '
            << QStringLiteral("BALCO").leftJustified(18) << ' '
            << QStringLiteral("SALDO_INICIAL").rightJustified(20) << ' ' << QStringLiteral("DEBIT").rightJustified(20)
            << ' ' << QStringLiteral("CREDI").rightJustified(20) << ' '
            << QStringLiteral("SALDO_FINAL").rightJustified(20) << "\n";
        for (const BalanceRow &r : rows) {
            out << QString::number(r.MES).rightJustified(3) << ' ' << QString::number(r.UG).rightJustified(4) << ' '
                << r.BALCO.leftJustified(18) << ' ' << r.SALDO_INICIAL.toBrazilian().rightJustified(20) << ' '
                << r.DEBIT.toBrazilian().rightJustified(20) << ' ' << r.CREDI.toBrazilian().rightJustified(20)
                << ' ' << r.SALDO_FINAL.toBrazilian().rightJustified(20) << "\n";
        }
        out << rows.size() << (rows.size() == 1 ? " linha gravada.\n" : " linhas gravadas.\n");
        return Ok;
    } catch (const BalanceError &e) {
        err << "Erro: " << e.message() << "\n";
    } catch (const fb::Error &e) {
        err << "Erro no banco de dados: " << e.message() << "\n";
    } catch (const ConfigError &e) {
        err << "Erro de configuração: " << e.message() << "\n";
    } catch (const std::exception &e) {
        err << "Erro: " << QString::fromLocal8Bit(e.what()) << "\n";
    }
    return Falha;
}

const Registrar registrar({QStringLiteral("balancete"),
                           QStringLiteral("Calcula o balancete de verificação de um período (CONPLA_TCE_MES)"),
                           &run});

} // namespace
} // namespace sigap::cli
