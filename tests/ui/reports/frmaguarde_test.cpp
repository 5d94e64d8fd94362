// The wait windows shown during long operations.
#include "uitestsupport.h"

#include "reports/ui/frmaguarde.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

#include <stdexcept>

using namespace sigap;
using sigap::test::control;

// The wait windows: borderless, partly transparent, centred, with their texts, "Calculando..."
// on top; the guard frees the window also when the work fails.
TEST(WaitWindows, LookAndLifetime)
{
    QPointer<TFrmAguarde> calculando;
    {
        WaitWindow<TFrmAguarde> wait;
        calculando = wait.window();
        TFrmAguarde *w = wait.window();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->size(), QSize(238, 51));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_NEAR(w->windowOpacity(), 220.0 / 255.0, 0.01);
        EXPECT_EQ(control<QLabel>(w, "Label1")->text(), QStringLiteral("Calculando..."));
        EXPECT_EQ(control<QLabel>(w, "Label2")->text(), QStringLiteral("Aguarde..."));
        EXPECT_TRUE(control<QLabel>(w, "Label1")->font().italic());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 2);
    }
    EXPECT_TRUE(calculando.isNull());

    QPointer<TfrmAguardeVista> vista;
    try {
        WaitWindow<TfrmAguardeVista> wait;
        vista = wait.window();
        EXPECT_EQ(wait.window()->size(), QSize(187, 45));
        // The remaining-payables window opens over it: this one is not kept on top.
        EXPECT_FALSE(wait.window()->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(wait.window()->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(control<QLabel>(wait.window(), "lblCaption")->text(), QStringLiteral("Aguarde..."));
        EXPECT_FALSE(control<QProgressBar>(wait.window(), "PROGRESS")->isVisible()); // maximum 1
        throw std::runtime_error("falha no trabalho");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(vista.isNull());

    TfrmAguardeVista withGauge;
    withGauge.PROGRESS->setMaximum(20);
    withGauge.show();
    EXPECT_TRUE(withGauge.PROGRESS->isVisible());
}
