// Writing a file that takes the place of the old one only once it is complete (QSaveFile:
// a temporary file beside it, renamed over it on commit).
#pragma once

#include <QSaveFile>

namespace sigap {

// Opens the temporary file unbuffered, so that a failed write (a full disk) is seen by that
// write instead of being lost in a buffer the commit flushes without looking.
bool openSaveFile(QSaveFile &file);

// Writes all size bytes. A write can take part of the bytes (the disk fills up); the next one
// says why it stopped. False when a write failed: file.errorString() tells the reason.
bool writeAll(QSaveFile &file, const char *data, qint64 size);

} // namespace sigap
