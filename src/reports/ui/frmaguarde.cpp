/*
 * Builds the "Calculando..." wait window at a fixed size, with an hourglass, a small "Aguarde..."
 * label and a large caption. It is also used as a busy indicator. begin creates a new window with
 * the given caption, shows it and counts the showing. end destroys it.
 */
#include "reports/ui/frmaguarde.h"

#include "sigap/ui/artwork.h"

#include <QLabel>

namespace sigap {

TFrmAguarde::TFrmAguarde(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setWindowTitle(QStringLiteral("Calculando..."));
    waitparts::setUpWindow(this, QSize(238, 51));
    Img = waitparts::background(this, QSize(225, 47));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(art::pixmap(art::Pic::Hourglass, 40));
    Image1->setGeometry(4, 2, 48, 48);
    Image1->setAlignment(Qt::AlignCenter);
    Label2 = waitparts::whiteLabel(this, "Label2", QStringLiteral("Aguarde..."), waitparts::tahoma(8, true, false));
    Label2->setGeometry(130, 2, 104, 16);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1 = waitparts::whiteLabel(this, "Label1", QStringLiteral("Calculando..."), waitparts::tahoma(11, true, true));
    Label1->setGeometry(52, 16, 180, 30);
    Label1->setAlignment(Qt::AlignCenter);
}

void AguardeIndicator::begin(const QString &text)
{
    // Assigning a new window frees any earlier one, so a begin without an end still leaves a
    // single window.
    m_window = std::make_unique<TFrmAguarde>();
    m_window->Label1->setText(text);
    // Counted before showing, so shownCount includes this window even while it is being painted.
    ++m_shown;
    showAndPaint(m_window.get());
}

void AguardeIndicator::end()
{
    m_window.reset();
}

} // namespace sigap
