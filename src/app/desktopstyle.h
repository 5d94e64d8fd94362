// The look of the desktop program: style, palette, Brazilian formats, balloon hints.
#pragma once

class QApplication;

namespace sigap {

void applyDesktopStyle(QApplication &app);

} // namespace sigap
