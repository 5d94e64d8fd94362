// The screen preview of a report: page navigation, zoom, printing and saving as PDF.
#pragma once

#include "reports/report.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace sigap {

class Messages;

class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(report::Document document, Messages &messages, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const report::Document &document() const { return m_document; }
    // The preview's scale (1.0 = actual size); 0 while it fits the page's width.
    double zoomFactor() const;

    // Where "Salvar PDF" asks for the file name (replaceable in tests).
    std::function<QString(const QString &suggested)> askPdfFile;

    // Saves the report as PDF after asking for the file name; false when not saved.
    bool savePdf();

    // Shows the pages at a fixed scale (1.0 = actual size) instead of fitting the width.
    void setZoomFactor(double factor);

private:
    void paint(QPrinter *printer);
    void printReport();
    void updatePageLabel();

    report::Document m_document;
    Messages &m_messages;
    QPrinter *m_printer = nullptr;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace sigap
