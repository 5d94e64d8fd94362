// The shared driver of every SIGAP generator.
#include "generation/generator.h"

#include "config/zeltini.h"
#include "data/database.h"
#include "generation/run.h"
#include "generation/sourcereader.h"
#include "generation/xmlwriter.h"

#include <vector>

namespace sigap {

Database &FillContext::db() { return m_run.db(); }

const RunState &FillContext::state() const { return m_run.state(); }

QDate FillContext::movementDate() const { return m_run.state().UltimoDia(); }

void FillContext::log(const QString &descricao, const QString &resolver)
{
    m_run.Log(m_logName, descricao, resolver, m_recordNumber);
}

namespace {

// True when a source row belongs to the chosen entity: both sides compared as numbers when
// both are integers, otherwise as trimmed texts.
class EntityFilter
{
public:
    EntityFilter(const QString &entidade, const SourceTable &source, const QString &routine)
    {
        const QString wanted = entidade.trimmed();
        m_active = wanted != QLatin1String("00");
        if (!m_active)
            return;
        m_column = source.column(QStringLiteral("EMPRESA"));
        if (m_column < 0)
            throw fb::Error(QStringLiteral("A consulta do arquivo %1 não traz a coluna EMPRESA: "
                                           "não é possível filtrar pela entidade %2.")
                                .arg(routine, wanted));
        m_text = wanted;
        m_number = wanted.toLongLong(&m_isNumber);
    }

    bool accepts(const SourceRow &row) const
    {
        if (!m_active)
            return true;
        const QString value = row.text(m_column).trimmed();
        if (m_isNumber) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (ok)
                return n == m_number;
        }
        return value == m_text;
    }

private:
    bool m_active = false;
    int m_column = -1;
    QString m_text;
    qint64 m_number = 0;
    bool m_isNumber = false;
};

// Reads a generator's source. stop() is asked once the statement is prepared and then while
// the rows come in, so that a cancel does not wait for a long statement to be read to its
// end; after a stop the rows read so far are returned and the caller sees its cancel flag.
SourceTable readSource(Database &db, const QString &sql, const fb::Params &params,
                       const std::function<bool()> &stop)
{
    // In the run's snapshot (a snapshot of its own for a generator run alone).
    Database::Work reading(db, fb::TransactionOptions::readSnapshot());
    fb::Statement statement(db.attachment(), reading.transaction(), sql);
    statement.bindAll(params);
    if (stop())
        return SourceTable();
    fb::Cursor cursor = statement.open();
    SourceTable table = SourceTable::fetch(cursor, stop);
    cursor.close();
    reading.commit();
    return table;
}

} // namespace

fb::Params periodParams(const RunState &state)
{
    return fb::Params{{QStringLiteral("MES"), state.mesTexto()}, {QStringLiteral("ANO"), state.exercicioTexto()}};
}

fb::Params FileFamily::sourceParams(const RunState &state) const
{
    return params ? params(state) : periodParams(state);
}

QString textHeadSql(const QString &column, int length)
{
    return QStringLiteral("CASE WHEN OCTET_LENGTH(%1) > 8191 THEN CAST(SUBSTRING(%1 FROM 1 FOR %2) AS VARCHAR(%2)) "
                          "ELSE CAST(SUBSTRING(CAST(%1 AS VARCHAR(8191)) FROM 1 FOR %2) AS VARCHAR(%2)) END")
        .arg(column)
        .arg(length);
}

namespace {

// Gives a file's source rows; stop() is asked while they are read (see readSource).
using SourceFetch = std::function<SourceTable(const std::function<bool()> &stop)>;

// The steps of one file, its source rows coming from fetchSource.
void runFile(const FileFamily &family, GenerationRun &run, const SourceFetch &fetchSource)
{
    RunState &state = run.state();
    if (state.cancelled())
        return;
    if (family.custom) {
        family.custom(run);
        return;
    }

    state.ErroNoArquivo = false;
    run.CRIAR_ARQ(family.listName);
    // CRIAR_ARQ lets pending events through: a cancel there ends the file before any work.
    if (state.cancelled())
        return;

    OutputTable table(family.fields);
    FillContext context(run, family.logName);
    if (family.prepare) {
        family.prepare(context);
        if (state.cancelled())
            return;
    }

    RunObserver &observer = run.observer();
    SourceTable source = fetchSource([&]() {
        observer.processEvents();
        return state.cancelled();
    });
    if (state.cancelled())
        return;

    // The rows that take part: the chosen entity's, and those the file accepts.
    const EntityFilter entity(state.Entidade, source, family.routine);
    std::vector<int> rows;
    rows.reserve(size_t(source.rowCount()));
    for (int i = 0; i < source.rowCount(); ++i) {
        const SourceRow row = source.row(i);
        if (entity.accepts(row) && (!family.takesPart || family.takesPart(row)))
            rows.push_back(i);
    }

    const int total = int(rows.size());
    run.setFileProgress(0, total);
    for (int k = 0; k < total; ++k) {
        // A cancel stops the file at once: it is neither written nor closed in the list.
        if (state.cancelled())
            return;
        Record record = table.append();
        context.setRecordNumber(k + 1);
        family.fill(source.row(rows[size_t(k)]), record, context);
        // The rows are filled once, in order: what lies behind is no longer needed, and
        // giving it back keeps a large file's source and records from adding up.
        source.releaseBefore(rows[size_t(k)]);
        run.setFileProgress(k + 1, total);
        observer.processEvents();
    }
    if (state.cancelled())
        return;

    if (family.keep)
        table.retain(family.keep);
    // A file that cannot be written throws and ends the run; a cancelled one is not closed.
    const WriteResult written = GERA_XML(family.writerName, table, state, run.messages());
    if (!written)
        return;

    int count = total;
    switch (family.count) {
    case FileFamily::Count::SourceRows:
        count = total;
        break;
    case FileFamily::Count::Written:
        count = written.records;
        break;
    case FileFamily::Count::Zero:
        count = 0;
        break;
    }
    run.Fecha_arq(family.listName, count);
}

} // namespace

void runGenerator(const FileFamily &family, GenerationRun &run)
{
    runFile(family, run, [&](const std::function<bool()> &stop) {
        return readSource(run.db(), family.sql, family.sourceParams(run.state()), stop);
    });
}

void runGenerators(const QVector<FileFamily> &families, GenerationRun &run, const std::function<void()> &afterFile)
{
    RunState &state = run.state();
    Database &db = run.db();
    if (!db.inWork()) {
        // A snapshot of its own per file, as a generator alone reads.
        for (const FileFamily &family : families) {
            if (state.cancelled())
                return;
            runGenerator(family, run);
            if (afterFile)
                afterFile();
        }
        return;
    }

    // Declared after the unit of work joined here, the reader ends before it does.
    Database::Work reading(db, fb::TransactionOptions::readSnapshot());
    SourceReader reader(db.attachment(), reading.transaction());
    const qsizetype n = families.size();
    std::vector<int> tickets(size_t(n), -1);
    const auto hasSource = [&](qsizetype i) { return i < n && !families[i].custom; };
    const auto ask = [&](qsizetype i) {
        if (hasSource(i) && tickets[size_t(i)] < 0)
            tickets[size_t(i)] = reader.request(families[i].sql, families[i].sourceParams(state));
    };
    // The sources from the i-th file on may be read now, up to the first whose prepare()
    // must come before it.
    const auto askAhead = [&](qsizetype i) {
        for (; i < n && !families[i].prepareChangesData; ++i)
            ask(i);
    };

    askAhead(0);
    for (qsizetype i = 0; i < n; ++i) {
        if (state.cancelled())
            return;
        const FileFamily &family = families[i];
        if (family.custom) {
            askAhead(i + 1);
            runGenerator(family, run);
        } else {
            // Called after the file's prepare(): whatever it changed is read by its source
            // and by every later one.
            runFile(family, run, [&](const std::function<bool()> &stop) {
                ask(i);
                askAhead(i + 1);
                return reader.take(tickets[size_t(i)], stop);
            });
        }
        if (afterFile)
            afterFile();
    }
}

} // namespace sigap
