// Qt's own file dialog with the program's Brazilian date form.
#pragma once

class QFileDialog;

namespace sigap {

// The dialog's "Data de modificação" column follows the machine's locale (often English on a
// server or a fresh install: "12 Dec 2026"); this shows it as the rest of the program does,
// dd/MM/yyyy hh:mm. Call before the dialog is shown; only for Qt's own (non-native) dialog.
void useBrazilianDates(QFileDialog &dialog);

} // namespace sigap
