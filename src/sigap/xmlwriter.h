// GERA_XML: writes an output table as a SIGAP XML file (declaration, root element, one
// "Elem" element per record, one element per field, CRLF after every line, UTF-8).
#pragma once

#include "sigap/run.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace sigap {

class Messages;
class OutputTable;
struct RunState;

// A SIGAP file that could not be written or put in place; the message names the file and
// the reason. The old file of that name, if any, is left as it was.
class ArquivoError : public RunError
{
public:
    using RunError::RunError;
};

// Writes state.PastaDestino + name + ".xml" into a temporary file of the output folder and
// renames it over the old file once complete. Honours state.Cancelado before every record
// and field (a cancelled file is discarded), counts state.RegistrosGravados. Returns true when
// the file is in place, false when cancelled; throws ArquivoError when the file cannot be
// created, written or put in place.
bool GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages);
// The same, calling afterRecord once each record is written (for example to show progress
// and let a cancel click through; a cancel set there stops the writer at the next record).
bool GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages,
              const std::function<void()> &afterRecord);

// The application's title, the title of the writer's messages: "TCE - RO (SIGAP)".
QString tituloAplicacao();

// The first line of every SIGAP file, without its line end.
inline constexpr char kDeclaracaoXml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The exact bytes of one SIGAP value: "&", "<", ">" escaped, UTF-8.
QByteArray xmlValue(const QString &value);

} // namespace sigap
