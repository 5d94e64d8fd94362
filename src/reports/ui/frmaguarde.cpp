#include "reports/ui/frmaguarde.h"

#include "sigap/ui/artwork.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace sigap {

namespace {

void setUpWindow(QWidget *w, const QSize &size, bool onTop)
{
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | (onTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFixedSize(size);
    w->setWindowOpacity(220.0 / 255.0);
    w->setAutoFillBackground(true);
    w->setBackgroundRole(QPalette::Window);
}

QLabel *background(QWidget *w, const QSize &bitmap)
{
    auto *img = new QLabel(w);
    img->setObjectName(QStringLiteral("Img"));
    img->setPixmap(art::waitBackground(bitmap));
    img->setScaledContents(true);
    img->setGeometry(0, 0, w->width(), w->height());
    return img;
}

QLabel *whiteLabel(QWidget *w, const char *name, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, w);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QFont tahoma(int pointSize, bool bold, bool italic)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

TFrmAguarde::TFrmAguarde(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setWindowTitle(QStringLiteral("Calculando..."));
    setUpWindow(this, QSize(238, 51), true);
    Img = background(this, QSize(225, 47));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(art::pixmap(art::Pic::Hourglass, 40));
    Image1->setGeometry(4, 2, 48, 48);
    Image1->setAlignment(Qt::AlignCenter);
    Label2 = whiteLabel(this, "Label2", QStringLiteral("Aguarde..."), tahoma(8, true, false));
    Label2->setGeometry(130, 2, 104, 16);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1 = whiteLabel(this, "Label1", QStringLiteral("Calculando..."), tahoma(11, true, true));
    Label1->setGeometry(52, 16, 180, 30);
    Label1->setAlignment(Qt::AlignCenter);
}

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    // Not on top: the window it precedes opens over it.
    setUpWindow(this, QSize(187, 45), false);
    Img = background(this, QSize(200, 60));
    Img->setScaledContents(false);
    lblCaption = whiteLabel(this, "lblCaption", QStringLiteral("Aguarde..."), tahoma(10, true, false));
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
    PROGRESS->setVisible(PROGRESS->maximum() != 1);
    lblCaption->setText(QStringLiteral("Aguarde..."));
    QWidget::showEvent(event);
}

void showAndPaint(QWidget *w)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    w->show();
    w->raise();
    w->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void AguardeIndicator::begin(const QString &text)
{
    m_window = std::make_unique<TFrmAguarde>();
    m_window->Label1->setText(text);
    ++m_shown;
    showAndPaint(m_window.get());
}

void AguardeIndicator::end()
{
    m_window.reset();
}

} // namespace sigap
