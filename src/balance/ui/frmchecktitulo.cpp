/*
 * Fetches postings through lancamentosEmTitulos and, when there are any, lays them out as the
 * relatorio1 report, numbers its pages and passes it to presentReport. By default, presentReport
 * opens a modal preview maximised on the owner's screen.
 */
#include "balance/ui/frmchecktitulo.h"

#include "balance/titlepostings.h"
#include "balance/trialbalancereports.h"
#include "reports/print/reportrender.h"
#include "reports/ui/reportpreview.h"

#include <QApplication>
#include <QScreen>

namespace sigap {

void previewModal(const report::Document &document, Messages &messages, QWidget *owner)
{
    ReportPreview preview(document, messages, owner);
    // Without an owner, the primary screen supplies the geometry.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

TFRMCHECKTITULO::TFRMCHECKTITULO(Database &db, Messages &messages, QWidget *owner)
    : m_db(db), m_messages(messages), m_owner(owner)
{
    setObjectName(QStringLiteral("FRMCHECKTITULO"));
    // The lambda captures this, so the preview uses the current m_owner and m_messages at each
    // call.
    presentReport = [this](const report::Document &document) { previewModal(document, m_messages, m_owner); };
}

bool TFRMCHECKTITULO::VERIFICA_LANCAMENTOS_TITULO()
{
    const QList<TituloPosting> postings = lancamentosEmTitulos(m_db);
    if (postings.isEmpty())
        return true;
    report::Document document = report::layoutForPrinting(relatorio1Report(), tituloRows(postings));
    numberPages(document);
    presentReport(document);
    // Reached only after presentReport has returned.
    return false;
}

} // namespace sigap
