// Client-dataset XML data packets (ERROLOG.XML, VEREADOR_RO.XML): the one-line
// <DATAPACKET Version="2.0"> form written by the accounting product's dataset engine.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include "base/error.h"

namespace sigap {

class DataPacketError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

enum class PacketFieldType {
    String,   // fieldtype="string" WIDTH=n          value: QString
    I2,       // "i2"                                 value: int
    I4,       // "i4"                                 value: int
    I8,       // "i8"                                 value: qlonglong
    R8,       // "r8"                                 value: double
    Money,    // "r8" SUBTYPE="Money"                 value: double
    Boolean,  // "boolean"                            value: bool
    Date,     // "date"      yyyymmdd                 value: QDate
    Time,     // "time"      hh:mm:ss[mmm]            value: QTime
    DateTime, // "dateTime"  yyyymmddThh:mm:ss[mmm]   value: QDateTime
    Memo,     // "bin.hex" SUBTYPE="Text"             value: QString
};

struct PacketField
{
    QString name;
    PacketFieldType type = PacketFieldType::String;
    int width = 0; // strings
};

struct DataPacket
{
    QVector<PacketField> fields;
    QVector<QVector<QVariant>> rows; // a null QVariant is a null value (absent attribute)

    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
};

// Reads a packet: Windows-1252 bytes, UTF-8 and character references accepted; rows with
// RowState deleted, and originals replaced by a following modified row, are dropped.
// Throws DataPacketError naming the file when it is missing or cannot be parsed.
DataPacket readDataPacket(const QString &nativeFile);
// The same for a packet's bytes; name is the file named in the messages.
DataPacket parseDataPacket(const QByteArray &bytes, const QString &name);

// Writes a merged packet (no CHANGE_LOG, no RowState) in Windows-1252, replacing the file
// atomically; on failure the previous file stays and DataPacketError is thrown.
void writeDataPacket(const QString &nativeFile, const DataPacket &packet);

} // namespace sigap
