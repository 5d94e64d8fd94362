// Fuzz target: the ELF reader of the package information window, on truncated and forged
// headers, program headers and dynamic sections.
#include "base/loadedmodules.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)sigap::parseElfDynamic(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
