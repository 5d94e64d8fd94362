/*
 * Sets the program-wide look once at start-up. It makes Brazilian Portuguese the default locale,
 * installs Qt's own Portuguese translation when the system has it, picks the Fusion style and a
 * 9-point font, and applies a style sheet that reaches widgets by object name. Those rules match
 * only widgets whose objectName is one of the names used here, and for the side bar also the
 * groupHeader or groupBody dynamic property. Renaming one of those widgets elsewhere therefore
 * drops its styling without any error.
 */
#include "app/desktopstyle.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace sigap {

QTranslator *installQtTranslations(QCoreApplication &app)
{
    // Parented to the application, so the translator lives as long as the application does. It is
    // deleted here only when loading or installing fails, so a null return leaves no owned object
    // behind.
    auto *translator = new QTranslator(&app);
    // load builds the file name from the locale, the prefix and the separator and searches Qt's
    // translations folder; a missing file makes it return false rather than throw.
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && app.installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

void applyDesktopStyle(QApplication &app)
{
    // Set before translations and widgets, so every QLocale built without arguments formats
    // numbers and dates the Brazilian way.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The returned translator is not kept here because the application owns it.
    installQtTranslations(app);
    // create returns null when Fusion is not available, and the platform's default style then
    // stays.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    app.setFont(font);
    app.setStyleSheet(QStringLiteral(R"(
QToolTip {
    color: #1b1b1b; background-color: #ffffe1;
    border: 1px solid #9a9a70; border-radius: 7px; padding: 5px 8px;
}
#RzGroupBar1 { background-color: #00676b; }
#RzGroupBar1 QToolButton[groupHeader="true"] {
    color: white; font-weight: bold; text-align: left;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3e9a97, stop:1 #1c7a77);
    border: 1px solid #0a5254; border-radius: 4px; padding: 6px 4px;
}
#RzGroupBar1 QToolButton[groupHeader="true"]:hover { background: #4aa9a6; }
#RzGroupBar1 QWidget[groupBody="true"] { background-color: #eaf5f4; border-radius: 4px; }
#RzGroupBar1 QWidget[groupBody="true"] QToolButton {
    color: #0d3b3c; border: 1px solid transparent; border-radius: 4px; padding: 4px 2px;
}
#RzGroupBar1 QWidget[groupBody="true"] QToolButton:hover { background: #cde7e5; border-color: #9ccfcb; }
#RzGroupBar1 QWidget[groupBody="true"] QToolButton:pressed { background: #b3dbd8; }
#RzGroupBar1 QWidget[groupBody="true"] QToolButton:disabled { color: #9aabab; }
#pnlTopo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #00474a, stop:1 #008a8e); }
#SPFECHAR { border: 1px solid transparent; border-radius: 6px; background: transparent; }
#SPFECHAR:hover { background: rgba(255, 255, 255, 40); border-color: rgba(255, 255, 255, 90); }
#SPFECHAR:disabled { background: transparent; }
#RzPanel1 {
    color: white; font-weight: bold; font-size: 13pt;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #00676b, stop:1 #3e9a97);
    border-radius: 4px; padding: 8px 12px;
}
QStatusBar QLabel { padding: 0 6px; }
)"));
}

} // namespace sigap
