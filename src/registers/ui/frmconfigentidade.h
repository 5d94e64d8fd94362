// The entity parameters window.
#pragma once

#include "registers/ui/parameterwindow.h"

namespace sigap {

// "Configuração dos Parâmetros das Entidades": the court's code and the CNPJ of each entity.
class TFrmConfigEntidade : public ParameterWindow
{
    Q_OBJECT
public:
    TFrmConfigEntidade(Database &db, Messages &messages, QWidget *parent = nullptr);
};

} // namespace sigap
