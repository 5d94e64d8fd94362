// "Calculando...": the wait window of the trial balance computation and its checks, and the
// core's busy indication shown with it.
#pragma once

#include "reports/ui/waitwindow.h"
#include "sigap/busyindicator.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace sigap {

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
