// "consultas": the statements a generation run sends to the database for its source rows,
// written out as an isql script with the run's values in place of the parameters. Used to
// measure what reading the data costs the database alone, apart from the program.
#include "cli/clisupport.h"
#include "cli/command.h"

#include "balance/balanceworkspace.h"
#include "balance/inconsistencychecks.h"
#include "balance/titlepostings.h"
#include "balance/trialbalance.h"
#include "base/win1252.h"
#include "data/database.h"
#include "data/fbsql.h"
#include "generation/generators/generators.h"
#include "generation/runstate.h"
#include "reports/razao.h"
#include "sigap/valuehelpers.h"

#include <cstdio>
#include <optional>

namespace sigap::cli {

namespace {

const char *kHelp =
    "Uso: sigap-ro-cli consultas --mes MM [--entidade EE] [--razao CONTA] [--inconsistencias TIPO]\n"
    "                            [--ini ARQUIVO]\n"
    "\n"
    "Escreve na saída padrão, como um script do isql, a consulta de origem de cada arquivo\n"
    "do SIGAP na ordem da geração, com os valores do mês de referência no lugar dos\n"
    "parâmetros (como a geração os usa), uma consulta por linha terminada em \";\".\n"
    "Cada consulta vem depois de um comentário com o nome do arquivo. No fim, as duas\n"
    "consultas agrupadas que definem o cálculo do balancete do mês (abertura e movimento;\n"
    "o cálculo chega às mesmas linhas lendo os lançamentos uma vez só): conjunto de todas\n"
    "as entidades, ou isolado da entidade escolhida, como o arquivo do balancete o calcula,\n"
    "e as três consultas que o recálculo avulso faz além dele (\"RECALCULO ...\": contas\n"
    "lançadas fora do plano antes, lançamentos em contas sintéticas depois).\n"
    "Depois da consulta de um arquivo, as consultas que ele faz uma vez no lugar\n"
    "de consultas por registro vêm depois do comentário \"APOIO\" com o nome do arquivo.\n"
    "Nada é gravado no banco de dados.\n"
    "\n"
    "Opções:\n"
    "  --mes MM          mês de referência, 01 a 12 (obrigatório)\n"
    "  --entidade EE     código da entidade; 00 (padrão) todas as entidades\n"
    "  --razao CONTA     escreve também as duas consultas do razão da conta, sem datas\n"
    "                    (\"RAZAO SALDO ANTERIOR\" e \"RAZAO LANCAMENTOS\")\n"
    "  --inconsistencias TIPO\n"
    "                    escreve também as consultas da verificação de inconsistências do\n"
    "                    balancete já calculado do mês (TIPO 0 isolado da entidade, 1 conjunto,\n"
    "                    2 consolidado): os totais mostrados (\"INCONSISTENCIAS TOTAIS\") e as\n"
    "                    consultas das verificações, cada uma com o título \"INCONSISTENCIAS ...\"\n"
    "  --ini ARQUIVO     arquivo Zelt.ini da instalação (padrão: procurado como diz sigap-ro-cli --help)\n"
    "  --help            mostra esta ajuda\n"
    "\n"
    "Situação de saída: 0 script escrito; 2 argumentos inválidos; 3 falha (banco de dados).\n";

int usageError(const QString &message) { return refuseArguments(QStringLiteral("consultas"), message); }

// Script text in the database's code page, as the program sends it.
void write(const QString &text)
{
    const QByteArray bytes = encode1252(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// A comment of the script; "*/" cannot occur inside it.
QString comment(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    return QStringLiteral("/* ") + t + QStringLiteral(" */\n");
}

void writeStatement(const QString &title, const QString &sql, const fb::Params &params)
{
    write(comment(title) + fb::literalSql(sql, params) + QStringLiteral(";\n"));
}

// What the command line asks for, checked before anything is written.
struct ConsultasOptions
{
    MesEntidade periodo;
    std::optional<QString> razao;      // account of the ledger's statements
    std::optional<int> inconsistencias; // kind of the trial balance whose checks are listed
};

// Reads consultas' options; on a refusal returns false with the Portuguese message in *error.
bool parseConsultas(const ParsedOptions &options, ConsultasOptions *parsed, QString *error)
{
    parsed->periodo = parseMesEntidade(options);
    if (!parsed->periodo.error.isEmpty()) {
        *error = parsed->periodo.error;
        return false;
    }
    if (options.has(QStringLiteral("razao")))
        parsed->razao = options.value(QStringLiteral("razao"));
    if (options.has(QStringLiteral("inconsistencias"))) {
        bool ok = false;
        const int tipo = options.value(QStringLiteral("inconsistencias")).toInt(&ok);
        if (!ok || tipo < TrialBalance::Isolado || tipo > TrialBalance::Consolidado) {
            *error = QStringLiteral("Tipo de balancete inválido: %1 (0, 1 ou 2).")
                         .arg(options.value(QStringLiteral("inconsistencias")));
            return false;
        }
        parsed->inconsistencias = tipo;
    }
    return true;
}

// Each file's source statement in the run's order, and what it reads once in place of
// per-record queries.
void writeSourceStatements(const RunState &state)
{
    using generators::Factory;
    for (const QVector<Factory> *group :
         {&generators::negocios(), &generators::complementares(), &generators::relacionamento()}) {
        for (const Factory factory : *group) {
            const FileFamily family = factory();
            const QString title = QStringLiteral("ARQUIVO ") + family.listName;
            if (family.sql.trimmed().isEmpty()) {
                write(comment(title + QStringLiteral(": sem consulta de origem")));
                continue;
            }
            writeStatement(title, family.sql, family.sourceParams(state));
            if (family.lookups)
                for (const FileFamily::Lookup &lookup : family.lookups(state))
                    writeStatement(QStringLiteral("APOIO ") + family.listName, lookup.sql, lookup.params);
        }
    }
}

// The grouped statements that define the trial balance the run computes before writing its
// file (the computation reads the postings once to the same rows), and what recalculating it by
// itself (sigap-ro-cli balancete, "Recalcular") reads besides: the check for accounts
// missing from the chart before, the check for postings on synthetic accounts after.
void writeTrialBalanceStatements(Database &db, const RunState &state)
{
    StderrMessages messages;
    TrialBalance balance(db, messages);
    TrialBalance::GroupedStatements balancete;
    const bool todas = state.todasEntidades();
    if (!balance.groupedStatements(state.Mes, todas ? TrialBalance::Conjunto : TrialBalance::Isolado,
                                   todas ? QStringLiteral("0") : state.Entidade, balancete))
        throw BalanceError(QStringLiteral("Balancete do mês %1 sem consultas.").arg(state.mesTexto()));
    writeStatement(QStringLiteral("BALANCETE ABERTURA"), balancete.opening, balancete.openingParams);
    writeStatement(QStringLiteral("BALANCETE MOVIMENTO"), balancete.movement, balancete.movementParams);
    writeStatement(QStringLiteral("RECALCULO CONTAS DO PLANO"), BalanceWorkspace::chartAccountsSql(), {});
    writeStatement(QStringLiteral("RECALCULO CONTAS LANCADAS"), BalanceWorkspace::postedAccountsSql(), {});
    writeStatement(QStringLiteral("RECALCULO LANCAMENTOS EM TITULOS"), lancamentosEmTitulosSql(), {});
}

// The general ledger of one account over the whole exercise.
void writeRazaoStatements(Database &db, const QString &conta)
{
    RazaoFiltro filtro;
    filtro.conta = conta;
    const Razao razao(db, filtro);
    const Razao::Consulta saldos = razao.saldosAnteriores();
    const Razao::Consulta lancamentos = razao.lancamentosSql();
    writeStatement(QStringLiteral("RAZAO SALDO ANTERIOR"), saldos.sql, saldos.params);
    writeStatement(QStringLiteral("RAZAO LANCAMENTOS"), lancamentos.sql, lancamentos.params);
}

// The inconsistency checks of the month's computed trial balance of kind tipo.
void writeInconsistencyStatements(Database &db, const RunState &state, int tipo)
{
    BalanceSelection sel;
    sel.mes = state.Mes;
    sel.tipo = tipo;
    if (tipo == TrialBalance::Isolado)
        sel.entidade = state.Entidade;
    BalanceWorkspace ws(db);
    fb::Params totalsParams;
    const QString totals = ws.totalsSql(sel, ws.displayPeriod(sel).mes, totalsParams);
    writeStatement(QStringLiteral("INCONSISTENCIAS TOTAIS"), totals, totalsParams);
    InconsistencyChecks checks(db);
    for (const InconsistencyChecks::Statement &st : checks.statements(sel.mes, sel.tipo, sel.entidade))
        writeStatement(QStringLiteral("INCONSISTENCIAS ") + st.titulo, st.sql, st.params);
}

int writeScript(Database &db, const ConsultasOptions &options)
{
    // The run's state as the generation sets it before the first file.
    RunState state;
    state.Entidade = options.periodo.entidadeTexto();
    state.setPeriodo(options.periodo.mesTexto(), QString::number(db.exercicio()));

    write(comment(QStringLiteral("Consultas de origem dos arquivos do SIGAP: mês %1, exercício %2, entidade %3")
                      .arg(state.mesTexto(), state.exercicioTexto(), state.Entidade)));
    writeSourceStatements(state);
    writeTrialBalanceStatements(db, state);
    if (options.razao)
        writeRazaoStatements(db, *options.razao);
    if (options.inconsistencias)
        writeInconsistencyStatements(db, state, *options.inconsistencias);
    std::fflush(stdout);
    return ExitOk;
}

int runConsultas(const QStringList &args)
{
    const ParsedOptions options =
        parseOptions(args, {QStringLiteral("mes"), QStringLiteral("entidade"), QStringLiteral("razao"),
                            QStringLiteral("inconsistencias"), QStringLiteral("ini")});
    if (options.help)
        return printHelp(kHelp);
    if (!options.error.isEmpty())
        return usageError(options.error);
    ConsultasOptions consultas;
    QString error;
    if (!parseConsultas(options, &consultas, &error))
        return usageError(error);
    return withDatabase(options, [&](Database &db) { return writeScript(db, consultas); });
}

const Registrar registrar({QStringLiteral("consultas"),
                           QStringLiteral("escreve as consultas de origem da geração como script do isql"),
                           &runConsultas});

} // namespace

} // namespace sigap::cli
