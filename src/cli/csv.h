// CSV output of the headless commands: ";" between fields, RFC 4180 quoting.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace sigap::cli {

// A field holding ";", a quote or a line break is quoted, its quotes doubled.
QString csvField(const QString &value);
// One record with its line end.
void writeCsv(QTextStream &out, const QStringList &fields);

} // namespace sigap::cli
