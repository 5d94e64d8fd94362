// Writes laid-out report pages into a PDF file as they come: a page is written (its content
// compressed) as soon as it is added, and only the object offsets and the glyphs used of
// each font are kept until the end, so a document of thousands of pages never sits in
// memory. Texts are placed glyph for glyph where paintPage places them, with the fonts
// embedded as subsets.
#pragma once

#include "reports/print/reportrender.h"

#include <QSizeF>

#include <memory>

class QIODevice;

namespace sigap::report {

class PdfWriter
{
public:
    // Starts the file on device (open for writing). pageSize in millimetres.
    PdfWriter(QIODevice *device, const QSizeF &pageSize, const PdfInfo &info);
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    void addPage(const Page &page);
    // False once a write to the device has failed; later pages are not written.
    bool ok() const;
    // Writes the fonts, the page tree and the cross-reference table. False when any write
    // to the device failed (the file is then incomplete).
    bool finish();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sigap::report
