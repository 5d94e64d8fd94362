// Fuzz target: the client-dataset packet reader (the councillors' register and other stored
// registers), on any bytes a damaged or foreign file may hold.
#include "data/datapacket.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const sigap::DataPacket packet = sigap::parseDataPacket(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.xml"));
        for (const auto &row : packet.rows)
            if (row.size() != packet.fields.size())
                __builtin_trap(); // a row holds one value per field
    } catch (const sigap::DataPacketError &) {
    }
    return 0;
}
