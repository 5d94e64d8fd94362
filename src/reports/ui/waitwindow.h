// What the wait windows share: their frame and parts, showing one so that it paints before
// the work starts, and a guard that frees it whatever way the work ends.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <memory>

class QLabel;
class QWidget;

namespace sigap {

// Shows the window centred, on top, and lets it paint before the work starts.
void showAndPaint(QWidget *waitWindow);

// Shows a wait window for the lifetime of the object and always frees it, whatever way the
// work ends (return or exception).
template <typename Window>
class WaitWindow
{
public:
    WaitWindow()
        : m_window(new Window)
    {
        showAndPaint(m_window.get());
    }
    Window *window() const { return m_window.get(); }

private:
    std::unique_ptr<Window> m_window;
};

namespace waitparts {

// Borderless, on top, not taking the focus, of a fixed size, partly transparent (220 of 255).
void setUpWindow(QWidget *window, const QSize &size);
// The background image "Img" drawn at the bitmap's size and stretched over the window.
QLabel *background(QWidget *window, const QSize &bitmap);
// A white label on the background.
QLabel *whiteLabel(QWidget *window, const char *name, const QString &text, const QFont &font);
// Tahoma, or DejaVu Sans where it is missing.
QFont tahoma(int pointSize, bool bold, bool italic);

} // namespace waitparts

} // namespace sigap
