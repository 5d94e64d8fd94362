/*
 * Shows a finished report::Document in a QPrintPreviewWidget, backed by a QPrinter sized to the
 * document's page. A toolbar offers printing, PDF export, page navigation and zoom. The widget
 * asks for pages through paintRequested, and paint redraws the whole document with paintDocument
 * every time. Printing and PDF saving reuse the same painting path, aimed at the real printer or
 * at a PDF file. The page label is refreshed after each navigation action and on previewChanged.
 * Failures are reported through Messages, and the PDF file name comes from askPdfFile.
 */
#include "reports/ui/reportpreview.h"

#include "reports/print/reportrender.h"
#include "sigap/messages.h"
#include "sigap/ui/artwork.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sigap {

ReportPreview::ReportPreview(report::Document document, Messages &messages, QWidget *parent)
    : QDialog(parent), m_document(std::move(document)), m_messages(messages)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Visualização - ") + m_document.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // QPrinter is not a QObject, so it has no parent, and the destructor deletes it. Full-page
    // mode puts the origin at the paper's corner, which is where paintPage's millimetre
    // coordinates start.
    m_printer = new QPrinter(QPrinter::HighResolution);
    m_printer->setPageSize(QPageSize(m_document.pageSize, QPageSize::Millimeter));
    m_printer->setFullPage(true);
    m_printer->setDocName(m_document.title);

    m_view = new QPrintPreviewWidget(m_printer, this);
    m_view->setObjectName(QStringLiteral("preview"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paint);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *st = style();
    // Registers one toolbar action. A non-empty key is added to the tooltip in native text, e.g.
    // "Primeira página (Home)", and also becomes the shortcut. With textShown false, the button
    // shows only its icon.
    auto add = [&](const char *name, const QIcon &icon, const QString &text, const QKeySequence &key,
                   auto slot, bool textShown = true) {
        QAction *a = bar->addAction(icon, text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(key.isEmpty() ? text : text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText)
                                                  + QLatin1Char(')'));
        if (!key.isEmpty())
            a->setShortcut(key);
        if (!textShown)
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actPrint", art::icon(art::Pic::Print), QStringLiteral("&Imprimir..."), QKeySequence::Print,
        [this] { printReport(); });
    add("actPdf", art::icon(art::Pic::Pdf), QStringLiteral("&Salvar PDF..."), QKeySequence::Save,
        [this] { savePdf(); });
    bar->addSeparator();
    add("actFirst", st->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Primeira página"),
        QKeySequence(Qt::Key_Home), [this] { m_view->setCurrentPage(1); updatePageLabel(); }, false);
    add("actPrev", st->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Página anterior"),
        QKeySequence(Qt::Key_PageUp),
        [this] { m_view->setCurrentPage(m_view->currentPage() - 1); updatePageLabel(); }, false);
    // Placed between the back and forward buttons, so the toolbar reads back, label, forward.
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    add("actNext", st->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Próxima página"),
        QKeySequence(Qt::Key_PageDown),
        [this] { m_view->setCurrentPage(m_view->currentPage() + 1); updatePageLabel(); }, false);
    add("actLast", st->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Última página"),
        QKeySequence(Qt::Key_End), [this] { m_view->setCurrentPage(m_view->pageCount()); updatePageLabel(); },
        false);
    bar->addSeparator();
    add("actZoomIn", QIcon(), QStringLiteral("Ampliar"), QKeySequence::ZoomIn, [this] { m_view->zoomIn(); });
    add("actZoomOut", QIcon(), QStringLiteral("Reduzir"), QKeySequence::ZoomOut, [this] { m_view->zoomOut(); });
    add("actFitWidth", QIcon(), QStringLiteral("Largura da página"), QKeySequence(), [this] { m_view->fitToWidth(); });
    add("actWholePage", QIcon(), QStringLiteral("Página inteira"), QKeySequence(), [this] { m_view->fitInView(); });
    bar->addSeparator();
    add("actClose", art::icon(art::Pic::Close), QStringLiteral("&Fechar"), QKeySequence(), [this] { close(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    // This default returns an empty string when the user cancels, which savePdf treats as not
    // saved.
    askPdfFile = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar relatório como PDF"), suggested,
                                            QStringLiteral("Arquivos PDF (*.pdf)"));
    };
    resize(900, 700);
    // The report's own zoom, or the page's width.
    if (m_document.previewZoom > 0)
        setZoomFactor(m_document.previewZoom);
    else
        m_view->fitToWidth();
}

// The view is deleted before the printer it draws on. Its pointer is then cleared, so
// updatePageLabel, which returns early on a null view, does nothing if reached during teardown.
ReportPreview::~ReportPreview()
{
    delete m_view;
    m_view = nullptr;
    delete m_printer;
}

void ReportPreview::paint(QPrinter *printer)
{
    report::paintDocument(*printer, m_document);
}

void ReportPreview::setZoomFactor(double factor)
{
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(factor);
}

double ReportPreview::zoomFactor() const
{
    // The fit modes report 0, so a caller can tell fitting apart from a fixed scale.
    return m_view->zoomMode() == QPrintPreviewWidget::CustomZoom ? m_view->zoomFactor() : 0;
}

void ReportPreview::updatePageLabel()
{
    if (!m_view)
        return;
    m_pageLabel->setText(QStringLiteral("Página %1 de %2")
                             .arg(m_view->currentPage())
                             .arg(m_view->pageCount()));
}

void ReportPreview::printReport()
{
    // The dialog edits m_printer directly, so whatever printer and settings are chosen there are
    // what paintDocument uses next.
    QPrintDialog dialog(m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Set again after the dialog, so painting still starts at the paper's corner.
    m_printer->setFullPage(true);
    // A false result means the painter could not begin or finish on the printer.
    if (!report::paintDocument(*m_printer, m_document))
        m_messages.error(QStringLiteral("Erro"), QStringLiteral("Não foi possível imprimir o relatório."));
}

bool ReportPreview::savePdf()
{
    QString base = m_document.title;
    // A slash in the title would be read as a folder, so "A/B" becomes the suggested "A-B.pdf" in
    // the Documents folder.
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString file = askPdfFile ? askPdfFile(QDir(dir).filePath(base + QStringLiteral(".pdf"))) : QString();
    if (file.isEmpty())
        return false;
    // "relatorio" becomes "relatorio.pdf", while "X.PDF" is kept as typed because the check
    // ignores case.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    QString error;
    // On failure, the error text filled in by report::savePdf is shown and false is returned.
    // Success is confirmed with the file's native path.
    if (!report::savePdf(m_document, file, &error)) {
        m_messages.error(QStringLiteral("Erro"), error);
        return false;
    }
    m_messages.information(QStringLiteral("Relatório"),
                           QStringLiteral("Relatório salvo em ") + QDir::toNativeSeparators(file));
    return true;
}

} // namespace sigap
