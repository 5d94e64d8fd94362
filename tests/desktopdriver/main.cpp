// The desktop program driven from a test: it starts as sigap-ro does and, once the main window
// is on screen, opens the generation window and starts a run of December into the folder
// given as "--gerar FOLDER" ("run locked" on stdout tells that the run is in progress), or
// opens the window named by "--abrir" (balancete, restos, vereadores, entidades) and prints
// "window open", or with "--fechar" closes the main window as its close button does.
#include "app/desktop.h"
#include "app/frmprincipalxmlro.h"
#include "generation/ui/frmxml.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const char *folder = nullptr;
    const char *open = nullptr;
    bool closeMain = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gerar") == 0 && i + 1 < argc)
            folder = argv[++i];
        else if (std::strcmp(argv[i], "--abrir") == 0 && i + 1 < argc)
            open = argv[++i];
        else if (std::strcmp(argv[i], "--fechar") == 0)
            closeMain = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    return sigap::runDesktop(count, args.data(), [folder, open, closeMain](sigap::TFrmPrincipalXMLRO &window) {
        if (closeMain) {
            QTimer::singleShot(0, &window, [&window] { window.close(); });
            return;
        }
        if (open) {
            // The modal windows report from inside their own event loop.
            QTimer::singleShot(0, &window, [&window, open] {
                QTimer::singleShot(300, [] {
                    std::printf("window open\n");
                    std::fflush(stdout);
                });
                const std::string which(open);
                if (which == "balancete")
                    window.sbbalanceteClick();
                else if (which == "restos")
                    window.spRestosClick();
                else if (which == "vereadores")
                    window.SBVereadorClick();
                else if (which == "entidades")
                    window.SbEntClick();
            });
            return;
        }
        if (!folder)
            return;
        QTimer::singleShot(0, &window, [&window, folder] {
            window.SBGerarClick();
            auto *generation = qobject_cast<sigap::TFrmXML *>(window.activeChild());
            if (!generation)
                return;
            QObject::connect(generation, &sigap::TFrmXML::runLockChanged, [](bool locked) {
                std::printf(locked ? "run locked\n" : "run unlocked\n");
                std::fflush(stdout);
            });
            generation->CbMes->setCurrentIndex(11);
            generation->edtLocal->setText(QString::fromLocal8Bit(folder) + QLatin1Char('/'));
            generation->gerar->click();
        });
    });
}
