// GERA_XML: writes an output table as a SIGAP XML file (declaration, root element, one
// "Elem" element per record, one element per field, CRLF after every line, UTF-8).
#pragma once

#include "base/error.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace sigap {

class Messages;
class OutputTable;
struct RunState;

// A SIGAP file that could not be written or put in place; the message names the file and
// the reason. The old file of that name, if any, is left as it was.
class ArquivoError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// What a write did. written is false when it was cancelled (a cancelled file is discarded).
// records counts each record as it is begun, so a cancel counts the record it stopped at.
struct WriteResult
{
    bool written = false;
    int records = 0;
    explicit operator bool() const { return written; }
};

// Writes state.PastaDestino + name + ".xml" (or, during a run, the same name in the run's
// staging folder) into a temporary file of that folder and renames it over the old file once
// complete; an older file whose name differs only in case
// goes then. Honours state.Cancelado before every record and field. Throws ArquivoError when
// the file cannot be created, written or put in place.
WriteResult GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages);
// The same, calling afterRecord once each record is written (for example to show progress
// and let a cancel click through; a cancel set there stops the writer at the next record).
WriteResult GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages,
                     const std::function<void()> &afterRecord);

// The first line of every SIGAP file, without its line end.
inline constexpr char kDeclaracaoXml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The exact bytes of one SIGAP value: "&", "<", ">" escaped, UTF-8.
QByteArray xmlValue(const QString &value);

} // namespace sigap
