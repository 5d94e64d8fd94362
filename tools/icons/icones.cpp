// Writes the program's icon as PNG files in the sizes of the desktop's icon theme:
// OUT/<n>x<n>/apps/sigap-ro.png. Run at build time; the package installs them.
#include "sigap/ui/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    // Drawing needs a GUI application but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Uso: sigap-ro-icones PASTA\n");
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder) || !sigap::art::pixmap(sigap::art::Pic::App, size).save(folder + QStringLiteral("/sigap-ro.png"))) {
            std::fprintf(stderr, "Não foi possível gravar o ícone em %s\n", qPrintable(folder));
            return 3;
        }
    }
    return 0;
}
