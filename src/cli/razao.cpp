// "razao": the general ledger as CSV, one row per posting in the ledger's order, and
// optionally the printed ledger as PDF.
#include "cli/clisupport.h"
#include "cli/command.h"
#include "cli/csv.h"

#include "data/database.h"
#include "reports/print/reportrender.h"
#include "reports/razao.h"
#include "reports/razaoreport.h"
#include "sigap/valuehelpers.h"

#include <memory>

namespace sigap::cli {
namespace {

const char *kHelp =
    "Uso: sigap-ro-cli razao [--conta C] [--entidade E] [--de dd/mm/aaaa] [--ate dd/mm/aaaa]\n"
    "                        [--vingrupo G] [--vincodigo C] [--pagina N] [--pdf ARQUIVO] [--ini ARQUIVO]\n"
    "\n"
    "Razão das contas do plano do TCE (CONDIA_TCE): em CSV (separado por \";\"), um lançamento\n"
    "por linha, na ordem do razão (conta, UG, data), com o saldo anterior da conta e o saldo\n"
    "após cada lançamento. Colunas:\n"
    "CONTA;UG;DATA;HISTORICO;DEBITO;CREDITO;SALDO_ANTERIOR;DC_ANTERIOR;SALDO;DC\n"
    "Os saldos saem em valor absoluto, com a letra D (devedor) ou C (credor).\n"
    "\n"
    "Opções (cada uma restringe os lançamentos e os saldos anteriores):\n"
    "  --conta C        conta contábil, com ou sem os pontos da máscara\n"
    "  --entidade E     código da entidade (UG)\n"
    "  --de DATA        lançamentos a partir desta data; o saldo anterior soma os anteriores a ela\n"
    "  --ate DATA       lançamentos até esta data\n"
    "                   (sem --de nem --ate, os lançamentos sem data formam o saldo anterior)\n"
    "  --vingrupo G     grupo de vínculo (aceita os curingas % e _)\n"
    "  --vincodigo C    código de vínculo (aceita os curingas % e _)\n"
    "  --pagina N       número da primeira página do relatório (padrão 1)\n"
    "  --pdf ARQUIVO    grava também o relatório do razão em PDF\n"
    "  --ini ARQUIVO    arquivo Zelt.ini a usar (padrão: procurado como diz sigap-ro-cli --help)\n"
    "  --help           mostra esta ajuda\n"
    "\n"
    "Saída: 0 razão listado (também quando nenhum lançamento atende aos filtros: só o\n"
    "cabeçalho); 2 argumento inválido (mensagem em stderr); 3 falha.\n";

// The fields are in the same order as the header written in writeLedger. A posting with no valid
// date gets an empty DATA cell.
QStringList csvFields(const RazaoLancamento &l)
{
    return {l.BALCO,
            QString::number(l.UG),
            l.DATAE.isValid() ? l.DATAE.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            l.DISCRI,
            valorRazao(l.DEBIT),
            valorRazao(l.CREDI),
            saldoRazao(l.SALDO_ANTERIOR),
            l.D_C_ANTERIOR,
            saldoRazao(l.SALDO),
            l.D_C};
}

// Unlike refuseArguments, this writes the message alone and exits with ExitNotStarted.
int refuse(const QString &message)
{
    err() << message << "\n";
    err().flush();
    return ExitNotStarted;
}

// What the command line asks for, checked.
struct RazaoOptions
{
    RazaoFiltro filtro;
    int primeiraPagina = 1;
    // When this is empty, the command writes CSV only.
    QString pdf; // empty: CSV only
};

// Reads razao's options; on a refusal returns false with the Portuguese message in *error.
bool parseRazao(const ParsedOptions &options, RazaoOptions *parsed, QString *error)
{
    if (options.has(QStringLiteral("pagina"))) {
        bool ok = false;
        // The value is trimmed, so " 3 " is accepted; "0", a negative number or "abc" is refused.
        parsed->primeiraPagina = options.value(QStringLiteral("pagina")).trimmed().toInt(&ok);
        if (!ok || parsed->primeiraPagina < 1) {
            *error = QStringLiteral("Número da primeira página inválido: \"%1\". Informe um número inteiro a partir de 1.")
                         .arg(options.value(QStringLiteral("pagina")));
            return false;
        }
    }
    parsed->pdf = options.value(QStringLiteral("pdf"));
    if (options.has(QStringLiteral("pdf")) && parsed->pdf.trimmed().isEmpty()) {
        *error = QStringLiteral("Informe o arquivo PDF a gravar em --pdf.");
        return false;
    }
    RazaoFiltro &filtro = parsed->filtro;
    // These values are copied without checks; the Razao constructor in writeLedger rejects the
    // ones it cannot take by throwing ValueError.
    filtro.conta = options.value(QStringLiteral("conta"));
    filtro.entidade = options.value(QStringLiteral("entidade"));
    filtro.de = options.value(QStringLiteral("de"));
    filtro.ate = options.value(QStringLiteral("ate"));
    filtro.vingrupo = options.value(QStringLiteral("vingrupo"));
    filtro.vincodigo = options.value(QStringLiteral("vincodigo"));
    return true;
}

// The ledger as CSV on stdout and, with --pdf, the printed ledger laid out and written page
// by page as the postings are read.
int writeLedger(Database &db, const RazaoOptions &options)
{
    std::unique_ptr<Razao> razao;
    try {
        // Only construction sits in the try, so only a rejected filter becomes a refusal;
        // exceptions from abrir or proximo propagate to the caller.
        razao = std::make_unique<Razao>(db, options.filtro);
    } catch (const ValueError &e) {
        return refuse(e.message()); // a date or account the filter cannot take
    }
    QTextStream &o = out();
    // The header is written before any posting is read, so a filter with no matches still prints
    // the header and exits 0.
    writeCsv(o, {QStringLiteral("CONTA"), QStringLiteral("UG"), QStringLiteral("DATA"), QStringLiteral("HISTORICO"),
                  QStringLiteral("DEBITO"), QStringLiteral("CREDITO"), QStringLiteral("SALDO_ANTERIOR"),
                  QStringLiteral("DC_ANTERIOR"), QStringLiteral("SALDO"), QStringLiteral("DC")});
    razao->abrir();
    if (options.pdf.isEmpty()) {
        RazaoLancamento l;
        while (razao->proximo(l))
            writeCsv(o, csvFields(l));
        o.flush();
        return ExitOk;
    }
    RazaoCabecalho cabecalho;
    cabecalho.exercicio = db.anoExercicio();
    // The vinculo line is built from the trimmed group and code, and from the group's name looked
    // up in the database.
    cabecalho.linhaVinculo = linhaVinculo(options.filtro.vingrupo, options.filtro.vincodigo,
                                          nomeVingrupo(db, options.filtro.vingrupo),
                                          options.filtro.vincodigo.trimmed());
    cabecalho.primeiraPagina = options.primeiraPagina;
    QString error;
    // savePdf pulls rows through the callback. Each call reads one posting, writes its CSV row and
    // fills the report row, and returning false ends the report. The CSV and the PDF are therefore
    // produced in a single pass over the postings.
    const bool saved = report::savePdf(
        razaoReport(cabecalho),
        [&](QVariantMap &row) {
            RazaoLancamento l;
            if (!razao->proximo(l))
                return false;
            writeCsv(o, csvFields(l));
            row = razaoLinhaRelatorio(l);
            return true;
        },
        options.pdf, &error);
    // Flushed even when saving fails, so the CSV rows already written still reach stdout.
    o.flush();
    if (!saved) {
        err() << error << "\n";
        err().flush();
        return ExitFailure;
    }
    return ExitOk;
}

int run(const QStringList &args)
{
    const ParsedOptions options = parseOptions(
        args, {QStringLiteral("conta"), QStringLiteral("entidade"), QStringLiteral("de"), QStringLiteral("ate"),
               QStringLiteral("vingrupo"), QStringLiteral("vincodigo"), QStringLiteral("pagina"), QStringLiteral("pdf"),
               QStringLiteral("ini")});
    if (options.help)
        return printHelp(kHelp);
    if (!options.error.isEmpty())
        return refuseArguments(QStringLiteral("razao"), options.error);
    RazaoOptions razao;
    QString error;
    // Option errors found by parseRazao go through refuse, without the prefix that refuseArguments
    // adds.
    if (!parseRazao(options, &razao, &error))
        return refuse(error);
    return withDatabase(options, [&](Database &db) { return writeLedger(db, razao); });
}

// This registers "razao" with main's command list at static initialization.
const Registrar registrar({QStringLiteral("razao"),
                           QStringLiteral("razão das contas (CSV; --pdf grava o relatório)"), &run});

} // namespace
} // namespace sigap::cli
