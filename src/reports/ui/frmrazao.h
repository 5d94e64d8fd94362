// "Impressão da Razão Patrimonial": the general ledger's parameters and its print.
//
// Usage (the trial balance window on a double click):
//     TFrmRazao razao(db, messages, this);
//     razao.editempresa->setText(entidade);  razao.dbbalco->setText(conta);
//     razao.de->setText("01/03/2026");  razao.ate->setText("31/03/2026");
//     razao.btnokClick();   // prints the ledger to the screen preview (modal)
// The window itself need not be shown. A wrong entity or date is reported through the
// messages interface ("Atenção") and nothing is printed.
#pragma once

#include "reports/report.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sigap {

class Database;
class Messages;

class TFrmRazao : public QDialog
{
    Q_OBJECT
public:
    TFrmRazao(Database &db, Messages &messages, QWidget *parent = nullptr);

    QLineEdit *dbbalco = nullptr;     // account, masked 9.9.9.9.9.99.99.99.99.99
    QLineEdit *editempresa = nullptr; // entity (UG)
    QLineEdit *de = nullptr;          // dd/mm/yyyy
    QLineEdit *ate = nullptr;         // dd/mm/yyyy
    QLineEdit *edVingrupo = nullptr;  // resource-link group
    QLineEdit *edVinCodigo = nullptr; // resource-link code
    QLineEdit *EdPag = nullptr;       // first page number, "1"
    QLabel *LGRUPO = nullptr;         // the group's name
    QLabel *LCODIGO = nullptr;        // the code
    QPushButton *btnok = nullptr;
    QPushButton *btnfechar = nullptr;

    // Where the printed ledger goes; by default a maximised, modal preview at 80 %.
    std::function<void(const report::Document &)> presentReport;

    // Prints the ledger of the parameters in the fields. Returns false when nothing was printed
    // (a parameter refused with a message, or a database error shown as an error).
    bool btnokClick();

private:
    void updateGroupName();

    Database &m_db;
    Messages &m_messages;
};

} // namespace sigap
