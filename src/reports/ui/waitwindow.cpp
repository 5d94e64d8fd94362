/*
 * Shows the wait windows and builds their parts. showAndPaint centres a window on the primary
 * screen's free area and paints it at once, before the caller's long work stops the event loop.
 * The waitparts helpers give a window its frameless, on-top, fixed-size frame, stretch the drawn
 * background over it and add white labels. setUpWindow must run first, since background and the
 * centring both read the window's size.
 */
#include "reports/ui/waitwindow.h"

#include "sigap/ui/artwork.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace sigap {

void showAndPaint(QWidget *w)
{
    // With no primary screen the window keeps its current position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    w->show();
    w->raise();
    w->repaint();
    // Runs the pending paint events now but leaves user input queued, so nothing the user clicks
    // is handled before the work begins.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace waitparts {

void setUpWindow(QWidget *w, const QSize &size)
{
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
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

} // namespace waitparts

} // namespace sigap
