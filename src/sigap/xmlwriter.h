// GERA_XML: writes an output table as a SIGAP XML file (declaration, root element, one
// "Elem" element per record, one element per field, CRLF after every line, UTF-8).
#pragma once

#include <QString>

namespace sigap {

class Messages;
class OutputTable;
struct RunState;

// Writes state.PastaDestino + name + ".xml". Honours state.Cancelado before every record
// and field, counts state.RegistrosGravados. Returns false when cancelled or when an error
// was reported through messages (the messages of the writer's failure handling).
bool GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages);

// The exact bytes of one SIGAP value: "&", "<", ">" escaped, UTF-8.
QByteArray xmlValue(const QString &value);

} // namespace sigap
