// "Cadastro de Subsídios a Vereadores": the councillors' subsidies register, typed in a grid
// and written to VEREADOR_RO.XML on every confirmation and deletion.
#pragma once

#include "registers/vereadores.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace sigap {

class Messages;
class RegisterGridDelegate;
class VereadorModel;
class ZeltIni;

class TFrmVereador : public QWidget
{
    Q_OBJECT
public:
    // reg: the register the program keeps loaded; ini: where its file is.
    TFrmVereador(VereadorRegister &reg, const ZeltIni &ini, Messages &messages, QWidget *parent = nullptr);

    // Reloads the register from its file (when there is one) and shows it in browse mode.
    void FormShow();

    void BtnIncluirClick();   // "&Incluir"
    void btnalterarClick();   // "&Alterar"
    void BtnExcluirClick();   // "&Excluir"
    void btnconfirmarClick(); // "&Confirmar"
    void btnfecharClick();    // "Fecha&r" / "Cancela&r"

    bool isEditing() const;
    // The rows the grid shows (while editing, with what was typed).
    const QVector<VereadorRow> &gridRows() const;

    // Controls (objectName = the name).
    QLabel *RzPanel1 = nullptr;
    QPushButton *BtnIncluir = nullptr;
    QPushButton *btnalterar = nullptr;
    QPushButton *BtnExcluir = nullptr;
    QPushButton *btnconfirmar = nullptr;
    QPushButton *btnfechar = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditing(bool editing);
    void showRegister(int currentRow);
    QString registerFile() const;

    VereadorRegister &m_register;
    const ZeltIni &m_ini;
    Messages &m_messages;
    VereadorModel *m_model = nullptr;
    RegisterGridDelegate *m_delegate = nullptr;
};

} // namespace sigap
