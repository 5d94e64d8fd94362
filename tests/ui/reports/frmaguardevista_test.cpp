// "Aguarde...", the wait window shown before the remaining-payables window.
#include "uitestsupport.h"

#include "reports/ui/frmaguardevista.h"

#include <QLabel>
#include <QProgressBar>

using namespace sigap;
using sigap::test::control;

// The window's look is fixed for this program: 187 × 45 pixels without border, 220 of 255
// opacity, "Aguarde..." white and bold in the middle, a two-pixel gauge across the bottom that
// shows only when its maximum is not 1 (the window's own maximum is 1).
TEST(WaitWindows, AguardeLooksAsItIsKnownAndHidesItsGaugeAtMaximumOne)
{
    WaitWindow<TfrmAguardeVista> wait;
    TfrmAguardeVista *w = wait.window();
    EXPECT_EQ(w->size(), QSize(187, 45));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NEAR(w->windowOpacity(), 220.0 / 255.0, 0.01);
    const QLabel *caption = control<QLabel>(w, "lblCaption");
    EXPECT_EQ(caption->text(), QStringLiteral("Aguarde..."));
    EXPECT_TRUE(caption->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(caption->font().bold());
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::white));

    QProgressBar *gauge = control<QProgressBar>(w, "PROGRESS");
    EXPECT_EQ(gauge->height(), 2);
    EXPECT_GE(gauge->geometry().bottom(), w->height() - 3);
    EXPECT_GT(gauge->width(), w->width() * 9 / 10);
    EXPECT_EQ(gauge->maximum(), 1);
    EXPECT_FALSE(gauge->isVisible());

    // Shown again with another maximum, the gauge appears, and the caption is "Aguarde..."
    // whatever it held.
    TfrmAguardeVista withGauge;
    withGauge.PROGRESS->setMaximum(20);
    withGauge.lblCaption->setText(QStringLiteral("outro texto"));
    withGauge.show();
    EXPECT_TRUE(withGauge.PROGRESS->isVisible());
    EXPECT_EQ(withGauge.lblCaption->text(), QStringLiteral("Aguarde..."));
}
