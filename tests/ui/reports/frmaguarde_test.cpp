// "Calculando...", the wait window of the trial balance, and the guard that frees a wait
// window whatever way the work ends.
#include "uitestsupport.h"

#include "reports/ui/frmaguarde.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <stdexcept>

using namespace sigap;
using sigap::test::control;

// The window's look is fixed for this program, not derived here from the code: 238 × 51
// pixels without border, centred, always on top, 220 of 255 opacity; the background image
// over the whole window, a 48 × 48 icon at the left, "Aguarde..." bold at the top right and
// "Calculando..." bold italic in the middle, both white.
TEST(WaitWindows, CalculandoLooksAsItIsKnown)
{
    WaitWindow<TFrmAguarde> wait;
    TFrmAguarde *w = wait.window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(238, 51));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NEAR(w->windowOpacity(), 220.0 / 255.0, 0.01);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 2);

    EXPECT_EQ(control<QLabel>(w, "Img")->geometry(), w->rect());
    const QLabel *icon = control<QLabel>(w, "Image1");
    EXPECT_EQ(icon->size(), QSize(48, 48));
    EXPECT_LT(icon->x(), w->width() / 4);

    const QLabel *aguarde = control<QLabel>(w, "Label2");
    const QLabel *calculando = control<QLabel>(w, "Label1");
    EXPECT_EQ(aguarde->text(), QStringLiteral("Aguarde..."));
    EXPECT_EQ(calculando->text(), QStringLiteral("Calculando..."));
    EXPECT_TRUE(aguarde->alignment() & Qt::AlignRight);
    EXPECT_GT(aguarde->geometry().right(), w->width() * 3 / 4);
    EXPECT_LT(aguarde->y(), w->height() / 4);
    EXPECT_EQ(aguarde->font().pointSize(), 8);
    EXPECT_TRUE(aguarde->font().bold());
    EXPECT_TRUE(calculando->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(calculando->font().bold());
    EXPECT_TRUE(calculando->font().italic());
    for (const QLabel *label : {aguarde, calculando})
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white)) << label->objectName().toStdString();
}

TEST(WaitWindows, TheGuardFreesTheWindowWhenTheWorkEndsOrFails)
{
    QPointer<TFrmAguarde> ended;
    {
        WaitWindow<TFrmAguarde> wait;
        ended = wait.window();
        ASSERT_FALSE(ended.isNull());
    }
    EXPECT_TRUE(ended.isNull());

    QPointer<TFrmAguarde> failed;
    try {
        WaitWindow<TFrmAguarde> wait;
        failed = wait.window();
        throw std::runtime_error("falha no trabalho");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(failed.isNull());
}

TEST(WaitWindows, TheBusyIndicationShowsCalculandoWithItsTextUntilTheWorkEnds)
{
    AguardeIndicator busy;
    busy.begin(QStringLiteral("Verificando..."));
    ASSERT_NE(busy.window(), nullptr);
    EXPECT_TRUE(busy.window()->isVisible());
    EXPECT_EQ(busy.window()->Label1->text(), QStringLiteral("Verificando..."));
    busy.end();
    EXPECT_EQ(busy.window(), nullptr);
    busy.begin(QStringLiteral("Calculando..."));
    busy.end();
    EXPECT_EQ(busy.shownCount(), 2);
}
