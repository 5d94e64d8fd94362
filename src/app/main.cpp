// sigap-ro: the desktop program.
#include "app/desktopstyle.h"
#include "app/fpackage.h"
#include "app/frmprincipalxmlro.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QScreen>

namespace {

// What an event handler lets escape reaches the general error display; the program goes on.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv, sigap::Messages &messages) : QApplication(argc, argv), m_messages(messages) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            sigap::showGeneralError(m_messages, sigap::errorMessage(e));
        }
        return false;
    }

private:
    sigap::Messages &m_messages;
};

} // namespace

int main(int argc, char **argv)
{
    sigap::MessageBoxMessages messages;
    Application app(argc, argv, messages);
    app.setApplicationName(QStringLiteral("sigap-ro"));
    app.setApplicationVersion(QStringLiteral(SIGAP_VERSION));
    sigap::applyDesktopStyle(app);

    // The data module; its creation reads the exercise, which opens the connection. A failure
    // is shown and start-up goes on: the main window reports it and ends the program.
    sigap::Database db{sigap::ZeltIni()};
    sigap::guarded(messages, [&] { db.create(); });

    if (app.arguments().size() > 1 && app.arguments().at(1) == QLatin1String("design")) {
        sigap::TFPackage package;
        package.exec();
    }

    app.setApplicationDisplayName(QString::fromUtf8(sigap::kApplicationTitle));

    sigap::TFrmPrincipalXMLRO window(db, messages, QCoreApplication::applicationDirPath());
    if (!window.FormShow())
        return 1;
    // Maximised also where no window manager does it.
    if (const QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
