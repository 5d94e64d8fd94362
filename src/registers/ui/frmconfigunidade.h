// The budget-unit parameters window.
#pragma once

#include "registers/ui/parameterwindow.h"

namespace sigap {

// "Configuração dos Parâmetros das Unidades Orçamentárias": the court's identifier of each
// budget unit (organ 99 is never shown); in edit mode the Delete key clears the identifier
// of the current unit.
class TFrmConfigUnidade : public ParameterWindow
{
    Q_OBJECT
public:
    TFrmConfigUnidade(Database &db, Messages &messages, QWidget *parent = nullptr);

    bool FormKeyDown(int key) override;
};

} // namespace sigap
