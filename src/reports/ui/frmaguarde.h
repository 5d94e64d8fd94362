// The wait windows shown during long operations: "Calculando..." and "Aguarde...".
#pragma once

#include "sigap/busyindicator.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;

namespace sigap {

// "Calculando...": the trial balance computation and its checks.
class TFrmAguarde : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget *parent = nullptr);

    QLabel *Img = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr; // "Aguarde..."
    QLabel *Label1 = nullptr; // "Calculando..."
};

// "Aguarde...": before the remaining-payables window opens.
class TfrmAguardeVista : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);

    QLabel *Img = nullptr;
    QLabel *lblCaption = nullptr;    // "Aguarde..."
    QProgressBar *PROGRESS = nullptr; // shown only when its maximum is not 1

protected:
    void showEvent(QShowEvent *event) override;
};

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

// Shows the window centred, on top, and lets it paint before the work starts.
void showAndPaint(QWidget *waitWindow);

// The core's wait indication shown as the "Calculando..." window: created and shown when the
// work begins, freed when it ends.
class AguardeIndicator : public BusyIndicator
{
public:
    void begin(const QString &text) override;
    void end() override;
    TFrmAguarde *window() const { return m_window.get(); }
    int shownCount() const { return m_shown; } // how many times a window was shown

private:
    std::unique_ptr<TFrmAguarde> m_window;
    int m_shown = 0;
};

} // namespace sigap
