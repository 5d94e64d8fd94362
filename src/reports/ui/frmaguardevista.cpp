/*
 * Builds the "Aguarde..." wait window: a centred white caption over a background picture, with a
 * thin progress bar along the bottom edge. The bar starts with the range 0 to 1. Each time the
 * window is shown, the caption is reset and the bar is visible only if its maximum has been
 * changed.
 */
#include "reports/ui/frmaguardevista.h"

#include <QLabel>
#include <QProgressBar>

namespace sigap {

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    waitparts::setUpWindow(this, QSize(187, 45));
    Img = waitparts::background(this, QSize(200, 60));
    // The pixmap is drawn at its own size instead of being stretched to fit the label.
    Img->setScaledContents(false);
    lblCaption = waitparts::whiteLabel(this, "lblCaption", QStringLiteral("Aguarde..."), waitparts::tahoma(10, true, false));
    lblCaption->setGeometry(0, 4, 187, 34);
    lblCaption->setAlignment(Qt::AlignCenter);
    PROGRESS = new QProgressBar(this);
    PROGRESS->setObjectName(QStringLiteral("PROGRESS"));
    PROGRESS->setRange(0, 1);
    PROGRESS->setTextVisible(false);
    PROGRESS->setGeometry(2, 41, 183, 2);
}

void TfrmAguardeVista::showEvent(QShowEvent *event)
{
    // A maximum of 1 is the range set in the constructor. A caller that sets another range before
    // showing the window gets a visible bar.
    PROGRESS->setVisible(PROGRESS->maximum() != 1);
    lblCaption->setText(QStringLiteral("Aguarde..."));
    QWidget::showEvent(event);
}

} // namespace sigap
