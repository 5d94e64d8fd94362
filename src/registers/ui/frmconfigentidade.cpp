/*
 * Builds the entity parameters window: the generic parameter window over the entity table, with
 * its own object name and title.
 */
#include "registers/ui/frmconfigentidade.h"

namespace sigap {

TFrmConfigEntidade::TFrmConfigEntidade(Database &db, Messages &messages, QWidget *parent)
    : ParameterWindow(db, messages, ParameterTable::entidades(), QStringLiteral("FrmConfigEntidade"),
                      QStringLiteral("Configuração dos Parâmetros das Entidades"), parent)
{
}

} // namespace sigap
