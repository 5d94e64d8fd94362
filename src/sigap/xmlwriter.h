// GERA_XML: writes an output table as a SIGAP XML file (declaration, root element, one
// "Elem" element per record, one element per field, CRLF after every line, UTF-8).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace sigap {

class Messages;
class OutputTable;
struct RunState;

// What a write did. written is false when it was cancelled or an error was reported through
// messages (the messages of the writer's failure handling). records counts each record as
// it is begun, so a cancel counts the record it stopped at.
struct WriteResult
{
    bool written = false;
    int records = 0;
    explicit operator bool() const { return written; }
};

// Writes state.PastaDestino + name + ".xml". Honours state.Cancelado before every record
// and field.
WriteResult GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages);
// The same, calling afterRecord once each record is written (for example to show progress
// and let a cancel click through; a cancel set there stops the writer at the next record).
WriteResult GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages,
                     const std::function<void()> &afterRecord);

// The application's title, the title of the writer's messages: "TCE - RO (SIGAP)".
QString tituloAplicacao();

// The file fileName in the output folder (native path, with or without a trailing separator);
// an existing file whose name differs only in case is that file.
QString arquivoDestino(const QString &pastaDestino, const QString &fileName);

// The first line of every SIGAP file, without its line end.
inline constexpr char kDeclaracaoXml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The exact bytes of one SIGAP value: "&", "<", ">" escaped, UTF-8.
QByteArray xmlValue(const QString &value);

} // namespace sigap
