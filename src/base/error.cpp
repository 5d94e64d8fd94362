/*
 * Chooses the text shown for any exception, preferring a ProgramError's own message.
 */
#include "base/error.h"

namespace sigap {

QString errorMessage(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const ProgramError *>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

} // namespace sigap
