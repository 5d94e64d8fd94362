// Windows-1252 codec: the single-byte code page of the accounting database and local files.
#pragma once

#include <QByteArray>
#include <QString>

namespace sigap {

QString decode1252(const char *data, int size);
inline QString decode1252(const QByteArray &bytes) { return decode1252(bytes.constData(), int(bytes.size())); }
// Characters without a Windows-1252 byte become "?".
QByteArray encode1252(const QString &text);
// True when every character of the text has a Windows-1252 byte.
bool representable1252(const QString &text);

} // namespace sigap
