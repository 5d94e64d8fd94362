// The entity search: the entities by name; double click or Enter in the list is OK.
#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace sigap {

class Database;

class TFrmPesquisaEmpresa : public QDialog
{
    Q_OBJECT
public:
    // Reads the entities when created (the window is created right before it is shown).
    explicit TFrmPesquisaEmpresa(Database &db, QWidget *parent = nullptr);

    // The current row's entity code and name (empty when the list is empty).
    QString empresa() const;
    QString nome() const;

    QTableWidget *gridpesquisa = nullptr;
    QPushButton *btnok = nullptr;     // "&Ok"
    QPushButton *btncancela = nullptr; // "&Cancela"
};

} // namespace sigap
