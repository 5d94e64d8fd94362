// "comparar": what changed between two generations (two output folders), file by file.
#include "cli/clisupport.h"
#include "cli/command.h"
#include "cli/csv.h"

#include "generation/comparacao.h"
#include "generation/verificacaoreports.h"
#include "reports/print/reportrender.h"

#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sigap::cli {
namespace {

const char *kHelp =
    "Uso: sigap-ro-cli comparar ANTERIOR NOVA [--detalhe] [--pdf ARQUIVO]\n"
    "\n"
    "Compara duas gerações (duas pastas de arquivos do SIGAP): para cada um dos 21\n"
    "arquivos, na ordem da geração, encontrado em cada pasta pelo nome (maiúsculas ou\n"
    "minúsculas indiferentes), conta os registros iguais, os que só estão na anterior e os\n"
    "que só estão na nova. Um registro é a lista ordenada dos seus campos com os seus\n"
    "textos; a ordem dos registros no arquivo não importa.\n"
    "\n"
    "Saída (CSV com \";\"): ARQUIVO;SITUACAO;IGUAIS;SO_ANTERIOR;SO_NOVA, uma linha por\n"
    "arquivo presente em ao menos uma das pastas; SITUACAO é IGUAL, DIFERENTE,\n"
    "SO_NA_ANTERIOR ou SO_NA_NOVA.\n"
    "\n"
    "Opções:\n"
    "  --detalhe        depois do resumo, cada registro que está em uma só pasta, arquivo\n"
    "                   por arquivo: ARQUIVO;-;campo=valor|campo=valor... (só na anterior)\n"
    "                   primeiro, depois ARQUIVO;+;... (só na nova), na ordem do arquivo\n"
    "  --pdf ARQUIVO    grava também o relatório em PDF (com --detalhe, com os registros)\n"
    "  --help           mostra esta ajuda\n"
    "\n"
    "Saída: 0 gerações iguais; 1 há diferenças; 2 argumentos inválidos ou pasta inexistente;\n"
    "3 um arquivo ilegível ou que não é um XML bem formado (nomeado na mensagem).\n";

// Hands rows produced by a push-style producer (run on a thread of its own) to the report's
// pull-style row source, a few at a time, so that a long list of records is never held whole.
class RowQueue
{
public:
    explicit RowQueue(std::function<void(const std::function<void(QVariantMap)> &)> producer)
    {
        m_thread = std::thread([this, producer] {
            try {
                producer([this](QVariantMap row) {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_space.wait(lock, [this] { return m_rows.size() < 256 || m_abandoned; });
                    if (m_abandoned)
                        throw Abandoned{};
                    m_rows.push_back(std::move(row));
                    m_ready.notify_one();
                });
            } catch (const Abandoned &) {
                // The report stopped reading (it failed): nothing more to produce.
            } catch (const std::exception &e) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = errorMessage(e);
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
            m_ready.notify_one();
        });
    }
    ~RowQueue()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
            m_space.notify_all();
        }
        m_thread.join();
    }

    bool next(QVariantMap &row)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_rows.empty() || m_done; });
        if (m_rows.empty())
            return false;
        row = std::move(m_rows.front());
        m_rows.pop_front();
        m_space.notify_one();
        return true;
    }
    QString error() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_error;
    }

private:
    struct Abandoned
    {
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_ready, m_space;
    std::deque<QVariantMap> m_rows;
    bool m_done = false, m_abandoned = false;
    QString m_error;
    std::thread m_thread;
};

int run(const QStringList &args)
{
    const ParsedOptions options = parseOptions(args, {QStringLiteral("pdf")}, {QStringLiteral("detalhe")}, 2);
    if (options.help)
        return printHelp(kHelp);
    QString error = options.error;
    if (error.isEmpty() && options.positional.size() != 2)
        error = QStringLiteral("Informe as duas pastas: a da geração anterior e a da nova.");
    if (error.isEmpty() && options.has(QStringLiteral("pdf")) && options.value(QStringLiteral("pdf")).isEmpty())
        error = QStringLiteral("A opção --pdf precisa de um valor.");
    if (error.isEmpty()) {
        for (const QString &folder : options.positional)
            if (!QFileInfo(folder).isDir()) {
                error = QStringLiteral("Pasta não encontrada: %1").arg(folder);
                break;
            }
    }
    if (!error.isEmpty())
        return refuseArguments(QStringLiteral("comparar"), error);

    const QString anterior = options.positional.at(0);
    const QString nova = options.positional.at(1);
    const bool detalhe = options.has(QStringLiteral("detalhe"));
    try {
        GenerationComparison comparison(anterior, nova);
        const QList<FileComparison> files = comparison.compare();
        QTextStream &o = out();
        writeCsv(o, {QStringLiteral("ARQUIVO"), QStringLiteral("SITUACAO"), QStringLiteral("IGUAIS"),
                     QStringLiteral("SO_ANTERIOR"), QStringLiteral("SO_NOVA")});
        bool different = false;
        for (const FileComparison &f : files) {
            writeCsv(o, {f.arquivo, comparisonStatusText(f.status), QString::number(f.iguais),
                         QString::number(f.soAnterior), QString::number(f.soNova)});
            different = different || f.status != ComparisonStatus::Equal;
        }
        o.flush();
        if (detalhe) {
            for (const FileComparison &f : files)
                comparison.differingRecords(f, [&](bool previous, const RecordFields &fields) {
                    writeCsv(o, {f.arquivo, previous ? QStringLiteral("-") : QStringLiteral("+"), recordText(fields)});
                });
            o.flush();
        }
        if (options.has(QStringLiteral("pdf"))) {
            const QString file = QFileInfo(options.value(QStringLiteral("pdf"))).absoluteFilePath();
            // The records are read again for the report, on a thread that feeds its pages.
            RowQueue rows([&](const std::function<void(QVariantMap)> &push) {
                for (const FileComparison &f : files)
                    push(comparacaoSummaryRow(f));
                if (!detalhe)
                    return;
                GenerationComparison again(anterior, nova);
                for (const FileComparison &f : files)
                    again.differingRecords(f, [&](bool previous, const RecordFields &fields) {
                        push(comparacaoRecordRow(f.arquivo, previous, fields));
                    });
            });
            QString pdfError;
            const bool saved = report::savePdf(comparacaoReport(anterior, nova),
                                               [&rows](QVariantMap &row) { return rows.next(row); }, file, &pdfError);
            if (!rows.error().isEmpty())
                throw ComparisonError(rows.error());
            if (!saved) {
                err() << "Erro: " << pdfError << "\n";
                err().flush();
                return ExitFailure;
            }
        }
        return different ? ExitWithDefects : ExitOk;
    } catch (const std::exception &e) {
        err() << "Erro: " << errorMessage(e) << "\n";
    }
    err().flush();
    return ExitFailure;
}

const Registrar registrar({QStringLiteral("comparar"),
                           QStringLiteral("compara duas gerações de arquivos (o que mudou entre elas)"), &run});

} // namespace
} // namespace sigap::cli
