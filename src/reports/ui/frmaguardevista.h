// "Aguarde...": the wait window shown before the remaining-payables window opens.
#pragma once

#include "reports/ui/waitwindow.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace sigap {

class TfrmAguardeVista : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);

    QLabel *Img = nullptr;
    QLabel *lblCaption = nullptr;     // "Aguarde..."
    QProgressBar *PROGRESS = nullptr; // shown only when its maximum is not 1

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace sigap
