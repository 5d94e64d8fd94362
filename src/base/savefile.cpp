/*
 * Opens a QSaveFile for unbuffered writing, and keeps writing until every byte is taken or a write
 * returns zero or less.
 */
#include "base/savefile.h"

namespace sigap {

bool openSaveFile(QSaveFile &file) { return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

bool writeAll(QSaveFile &file, const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace sigap
