// What every SIGAP generator is: a source statement, a declarative field table and a fill
// function. One shared driver (runGenerator) performs the steps of the pattern: cancel
// test, list row, entity filter, source read, one record per row, writer, list row closed.
#pragma once

#include "data/fb.h"
#include "generation/outputtable.h"
#include "generation/sourcetable.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

namespace sigap {

class Database;
class GenerationRun;
struct RunState;

// What a fill function may use while filling one record.
class FillContext
{
public:
    FillContext(GenerationRun &run, const QString &logName) : m_run(run), m_logName(logName) {}

    GenerationRun &run() { return m_run; }
    Database &db();
    const RunState &state() const;
    int recordNumber() const { return m_recordNumber; } // 1-based among the rows taking part
    void setRecordNumber(int n) { m_recordNumber = n; }
    QDate movementDate() const; // UltimoDia/Mes/Exercicio

    // Logs a defect of the current record under the file's log name.
    void log(const QString &descricao, const QString &resolver);

private:
    GenerationRun &m_run;
    QString m_logName;
    int m_recordNumber = 0;
};

// One SIGAP file family: its names, source statement, field table and the rules that fill
// its records.
struct FileFamily
{
    QString routine;    // name of the routine in the run ("EMPENHOS", "orgao", ...)
    QString listName;   // list row and size lookup ("EMPENHO.XML")
    QString writerName; // file base name and root element ("Empenho")
    QString logName;    // ARQUIVO of its log lines ("EMPENHOS.XML")

    QString sql;        // source statement; :MES, :ANO, :DIA are bound from the run
    // Parameters of the source statement; by default periodParams(), bound only where the
    // statement uses them. Taken from the run's state alone: they may be asked for before
    // the files ahead of this one are made.
    std::function<fb::Params(const RunState &)> params;
    // The parameters the source statement is given for a run.
    fb::Params sourceParams(const RunState &state) const;

    QVector<FieldDef> fields;

    // Once per file, after the list row and before the source is read (for example a
    // computation the file depends on, or grouped lookups that replace per-record queries).
    std::function<void(FillContext &)> prepare;
    // Whether prepare() changes what source statements read (the trial balance file's
    // recomputation): this file's source, and every later file's, is then read only once it
    // has run. Any other file's source may be read while the files before it, and its own
    // prepare(), are still running.
    bool prepareChangesData = false;
    // The statements prepare() sends in place of per-record queries, with their values, so
    // that they can be listed and measured apart ("consultas"); empty when there are none.
    struct Lookup
    {
        QString sql;
        fb::Params params;
    };
    std::function<QVector<Lookup>(const RunState &)> lookups;
    // Further condition on a source row beyond the entity filter.
    std::function<bool(const SourceRow &)> takesPart;
    // Fills one output record from one source row, logging defects through the context.
    std::function<void(const SourceRow &, Record &, FillContext &)> fill;
    // After the last row: only records for which keep() holds are written.
    std::function<bool(const Record &)> keep;

    enum class Count { SourceRows, Written, Zero };
    Count count = Count::SourceRows; // what Fecha_arq shows

    // Generators outside the pattern (the account-operation and councillors' files) do
    // everything themselves; when set, the fields above are not used.
    std::function<void(GenerationRun &)> custom;
};

// The period as most statements take it: MES = the month ("03"), ANO = the exercise ("2009").
fb::Params periodParams(const RunState &state);

// SQL expression for the first `length` characters of a text column as a plain text
// (VARCHAR(length)). For BLOB columns it avoids SUBSTRING on the blob itself, which makes
// the engine keep one temporary blob per row until the end of the transaction (over a
// hundred megabytes on a large year): texts of up to 8191 bytes are cast before they are
// cut, longer ones still go through SUBSTRING.
QString textHeadSql(const QString &column, int length);

// Runs one generator within a run (the shared driver).
void runGenerator(const FileFamily &family, GenerationRun &run);

// Runs generators in order, calling afterFile() after each; stops before the next file once
// the run is cancelled. Within a unit of work (a run's snapshot) the next file's source is
// read on a second thread, in that same transaction, while the file before it is filled and
// written: the files, the log, the list and its progress come out exactly as from
// runGenerator() called file by file, which is what happens outside a unit of work.
void runGenerators(const QVector<FileFamily> &families, GenerationRun &run, const std::function<void()> &afterFile);

} // namespace sigap
