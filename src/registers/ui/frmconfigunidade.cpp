#include "registers/ui/frmconfigunidade.h"

#include "registers/ui/registergrid.h"

#include <QTableView>

namespace sigap {

TFrmConfigUnidade::TFrmConfigUnidade(Database &db, Messages &messages, QWidget *parent)
    : ParameterWindow(db, messages, ParameterTable::unidades(), QStringLiteral("FrmConfigUnidade"),
                      QStringLiteral("Configuração dos Parâmetros das Unidades Orçamentárias"), parent)
{
}

bool TFrmConfigUnidade::FormKeyDown(int key)
{
    // Delete clears the current unit's identifier, in edit mode only; it is written on
    // "&Confirmar" with the other changes.
    if (key != Qt::Key_Delete || !isEditing())
        return false;
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return false;
    m_delegate->finishEditing(false);
    model()->setData(model()->index(current.row(), m_table.columnIndex(QStringLiteral("CODAUDESP"))), QString(),
                     Qt::EditRole);
    return true;
}

} // namespace sigap
