// ERROLOG.XML: the run's error log kept as a client-dataset packet of six fields.
#include "sigap/errorlog.h"

#include "config/zeltini.h"
#include "data/datapacket.h"

namespace sigap {

namespace {

// DESCRICAO and RESOLVER are texts of 5000 characters: the engine writes a text field of that
// size as fieldtype="string" WIDTH="5000" (a memo would be "bin.hex"), so the log keeps the
// form of the text fields it has always had. The reader accepts either form.
QVector<PacketField> logFields()
{
    return {
        {QStringLiteral("ARQUIVO"), PacketFieldType::String, 50},
        {QStringLiteral("LINHA"), PacketFieldType::I4, 0},
        {QStringLiteral("DESCRICAO"), PacketFieldType::String, 5000},
        {QStringLiteral("RESOLVER"), PacketFieldType::String, 5000},
        {QStringLiteral("DATA"), PacketFieldType::Date, 0},
        {QStringLiteral("HORA"), PacketFieldType::Time, 0},
    };
}

} // namespace

QString errorLogPath(const ZeltIni &ini)
{
    return nativePath(PEGA_CAMINHO(ini, QStringLiteral("D")) + QStringLiteral("ERROLOG.XML"));
}

void saveErrorLog(const QString &nativeFile, const QList<LogRecord> &records)
{
    DataPacket packet;
    packet.fields = logFields();
    packet.rows.reserve(records.size());
    for (const LogRecord &r : records)
        packet.rows.append({r.ARQUIVO, r.LINHA, r.DESCRICAO, r.RESOLVER, r.DATA, r.HORA});
    writeDataPacket(nativeFile, packet);
}

QList<LogRecord> loadErrorLog(const QString &nativeFile)
{
    const DataPacket packet = readDataPacket(nativeFile);
    const int arquivo = packet.fieldIndex(QStringLiteral("ARQUIVO"));
    const int linha = packet.fieldIndex(QStringLiteral("LINHA"));
    const int descricao = packet.fieldIndex(QStringLiteral("DESCRICAO"));
    const int resolver = packet.fieldIndex(QStringLiteral("RESOLVER"));
    const int data = packet.fieldIndex(QStringLiteral("DATA"));
    const int hora = packet.fieldIndex(QStringLiteral("HORA"));
    const auto at = [](const QVector<QVariant> &row, int i) { return i < 0 ? QVariant() : row.value(i); };

    QList<LogRecord> records;
    records.reserve(packet.rows.size());
    for (const QVector<QVariant> &row : packet.rows) {
        LogRecord r;
        r.ARQUIVO = at(row, arquivo).toString();
        r.LINHA = at(row, linha).toInt();
        r.DESCRICAO = at(row, descricao).toString();
        r.RESOLVER = at(row, resolver).toString();
        const QVariant d = at(row, data);
        r.DATA = d.userType() == QMetaType::QDateTime ? d.toDateTime().date() : d.toDate();
        const QVariant h = at(row, hora);
        r.HORA = h.userType() == QMetaType::QDateTime ? h.toDateTime().time() : h.toTime();
        records.append(r);
    }
    return records;
}

} // namespace sigap
