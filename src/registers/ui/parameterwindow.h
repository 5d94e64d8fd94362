// The windows of the entity and budget-unit parameters: a grid of the table's rows, browse
// and edit modes, all changes written together on "&Confirmar".
#pragma once

#include "registers/parametros.h"

#include <QWidget>

class QAbstractTableModel;
class QLabel;
class QPushButton;
class QTableView;

namespace sigap {

class Database;
class Messages;
class RegisterGridDelegate;
class ParameterModel;

class ParameterWindow : public QWidget
{
    Q_OBJECT
public:
    ~ParameterWindow() override;

    // Reloads the rows; the window starts in browse mode.
    void FormShow();

    void btnalterarClick();   // "&Alterar"
    void btnconfirmarClick(); // "&Confirmar"
    void btnfecharClick();    // "&Fechar" / "Cancela&r"

    // A key as the window sees it before its controls; true when it was used here.
    virtual bool FormKeyDown(int key);

    bool isEditing() const;
    ParameterTable &table() { return m_table; }
    QAbstractTableModel *model() const;

    // Controls (objectName = the name).
    QLabel *RzPanel1 = nullptr;
    QPushButton *btnalterar = nullptr;
    QPushButton *btnconfirmar = nullptr;
    QPushButton *btnfechar = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    ParameterWindow(Database &db, Messages &messages, ParameterTable table, const QString &objectName,
                    const QString &caption, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

    Database &m_db;
    Messages &m_messages;
    ParameterTable m_table;
    RegisterGridDelegate *m_delegate = nullptr;

private:
    void setEditing(bool editing);
    void reload();

    ParameterModel *m_model = nullptr;
};

} // namespace sigap
