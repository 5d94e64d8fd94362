// The run's error log: one record per defect found while generating.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace sigap {

class ZeltIni;

struct LogRecord
{
    QString ARQUIVO;   // text 50
    int LINHA = 0;
    QString DESCRICAO; // text 5000
    QString RESOLVER;  // text 5000
    QDate DATA;
    QTime HORA;
};

// ERROLOG.XML as a client-dataset packet (six fields). save() replaces the file atomically
// and keeps the previous file when it fails; load() throws DataPacketError with a message
// naming the file.
// Where the error log lives: ERROLOG.XML in the installation's data folder (native path).
QString errorLogPath(const ZeltIni &ini);
void saveErrorLog(const QString &nativeFile, const QList<LogRecord> &records);
QList<LogRecord> loadErrorLog(const QString &nativeFile);

} // namespace sigap
