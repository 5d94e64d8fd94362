// The desktop program's start-up and event loop (see desktop.h).
#include "app/desktop.h"

#include "app/desktopstyle.h"
#include "app/fpackage.h"
#include "app/frmprincipalxmlro.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "data/enginelock.h"
#include "data/termination.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace sigap {

namespace {

// What an event handler lets escape reaches the general error display; the program goes on.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv, Messages &messages) : QApplication(argc, argv), m_messages(messages) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            showGeneralError(m_messages, errorMessage(e));
        }
        return false;
    }

private:
    Messages &m_messages;
};

// The longest the program takes to end after a signal. The run is cancelled at its next
// record; should it be stuck inside one statement of the database, the process ends anyway.
constexpr auto kEndWithin = std::chrono::milliseconds(4500);

} // namespace

const char *desktopUsage()
{
    return "Uso: sigap-ro [design]\n"
           "\n"
           "Abre o gerador de arquivos do SIGAP para o TCE-RO na instalação indicada pelo\n"
           "arquivo Zelt.ini da pasta do programa.\n"
           "\n"
           "  design      mostra antes da janela principal as informações dos módulos\n"
           "              carregados (Package Information)\n"
           "  -h, --help  mostra esta ajuda\n"
           "\n"
           "Sem tela disponível, use xvfb-run -a sigap-ro ou QT_QPA_PLATFORM=offscreen.\n"
           "Os mesmos trabalhos sem tela: sigap-ro-cli --help.\n";
}

int runDesktop(int argc, char **argv, const std::function<void(TFrmPrincipalXMLRO &)> &shown)
{
    // Before anything opens a database.
    fb::useOwnLockFolder();
    MessageBoxMessages messages;
    Application app(argc, argv, messages);
    app.setApplicationName(QStringLiteral("sigap-ro"));
    app.setApplicationVersion(QStringLiteral(SIGAP_VERSION));

    // SIGINT, SIGTERM and SIGHUP (a logout, kill, a closed terminal): a run in progress is
    // cancelled, nothing is asked, and the program ends.
    termination::install();
    termination::Deferral deferral;
    QPointer<TFrmPrincipalXMLRO> mainWindow;
    QSocketNotifier notifier(termination::notifierFd(), QSocketNotifier::Read);
    bool ending = false;
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        const int signal = termination::pending();
        if (ending || signal == 0)
            return;
        ending = true;
        std::thread([signal] {
            std::this_thread::sleep_for(kEndWithin);
            // Said on stderr, so that an ending that needed it is seen.
            static const char note[] = "sigap-ro: encerrado à força: o programa não terminou sozinho depois do sinal.\n";
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note, sizeof note - 1);
            ::_exit(termination::exitStatus(signal));
        }).detach();
        if (mainWindow)
            mainWindow->cancelRun();
        // Leaves every event loop, the modal ones included.
        QCoreApplication::exit(termination::exitStatus(signal));
    });
    const auto endedBySignal = [] { return termination::pending() != 0; };

    applyDesktopStyle(app);

    // The data module; its creation reads the exercise, which opens the connection. A failure
    // is shown and start-up goes on: the main window reports it and ends the program.
    Database db{ZeltIni()};
    guarded(messages, [&] { db.create(); });
    if (endedBySignal())
        return termination::exitStatus(termination::pending());

    if (app.arguments().size() > 1 && app.arguments().at(1) == QLatin1String("design")) {
        TFPackage package;
        package.exec();
        if (endedBySignal())
            return termination::exitStatus(termination::pending());
    }

    app.setApplicationDisplayName(applicationTitle());

    TFrmPrincipalXMLRO window(db, messages, QCoreApplication::applicationDirPath());
    mainWindow = &window;
    if (!window.FormShow())
        return endedBySignal() ? termination::exitStatus(termination::pending()) : 1;
    // Maximised also where no window manager does it.
    if (const QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    if (shown)
        shown(window);
    if (endedBySignal())
        return termination::exitStatus(termination::pending());
    return app.exec();
}

} // namespace sigap
