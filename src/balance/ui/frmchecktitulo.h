// The check of postings on synthetic accounts run after every recalculation: never shown as
// a window, it prints its report to the screen preview when there is something to show.
#pragma once

#include "reports/report.h"

#include <QObject>

#include <functional>

class QWidget;

namespace sigap {

class Database;
class Messages;

class TFRMCHECKTITULO : public QObject
{
    Q_OBJECT
public:
    TFRMCHECKTITULO(Database &db, Messages &messages, QWidget *owner = nullptr);

    // True when no posting is on a synthetic account; otherwise shows the report "ERROS NOS
    // LANÇAMENTOS" (returning when the preview is closed) and returns false.
    bool VERIFICA_LANCAMENTOS_TITULO();

    // How the report is shown: a modal screen preview (replaceable in tests).
    std::function<void(const report::Document &)> presentReport;

private:
    Database &m_db;
    Messages &m_messages;
    QWidget *m_owner;
};

// Shows a laid-out report in the screen preview, maximised, and returns when it is closed.
void previewModal(const report::Document &document, Messages &messages, QWidget *owner);

} // namespace sigap
