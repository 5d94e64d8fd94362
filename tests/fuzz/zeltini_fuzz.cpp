// Fuzz target: the installation's ini file, whatever its encoding, line ends or sections.
#include "config/zeltini.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sigap::ZeltValues values =
        sigap::ZeltIni::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    (void)sigap::productRoot(values.caminhoBaseDados);
    (void)sigap::isServerLocation(values.caminhoBaseDados);
    return 0;
}
