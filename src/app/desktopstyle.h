// The look of the desktop program: style, palette, Brazilian formats, balloon hints.
#pragma once

class QApplication;
class QCoreApplication;
class QTranslator;

namespace sigap {

void applyDesktopStyle(QApplication &app);

// Qt's own dialogs (folder selection, printing) in Portuguese: installs Qt's Brazilian
// translation when the system has it (Debian's qt6-translations-l10n). Returns the installed
// translator, owned by the application, or null when there is none.
QTranslator *installQtTranslations(QCoreApplication &app);

} // namespace sigap
