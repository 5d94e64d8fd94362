// The demo municipality's logo (the LOGO table's picture).
#pragma once

#include <QByteArray>

namespace sigap::demo {

// A PNG image of size x size pixels.
QByteArray demoLogoPng(int size = 96);

} // namespace sigap::demo
