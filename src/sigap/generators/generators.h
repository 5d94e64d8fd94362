// The SIGAP file families, each a GeneratorSpec, and the three groups of the run.
#pragma once

#include "sigap/generator.h"

#include <QVector>

namespace sigap::generators {

// "Arquivos de Negócios"
GeneratorSpec EMPENHOS();
GeneratorSpec Liquidacao();
GeneratorSpec Pagamento();
GeneratorSpec BalRec();
GeneratorSpec Receita();
GeneratorSpec Despesa();
GeneratorSpec Decreto();
GeneratorSpec Balancete();
GeneratorSpec Extra();
GeneratorSpec Vereador();
// "Arquivos Complementares"
GeneratorSpec orgao();
GeneratorSpec UnidOrc();
GeneratorSpec funcao();
GeneratorSpec SubFuncao();
GeneratorSpec Programa();
GeneratorSpec Projativ();
GeneratorSpec RubricaDespesa();
GeneratorSpec Recurso();
GeneratorSpec Credor();
// "Arquivos de Relacionamento"
GeneratorSpec Conta();
GeneratorSpec ContaOperacao();

using Factory = GeneratorSpec (*)();
// The generators of each group, in the run's fixed order.
const QVector<Factory> &negocios();
const QVector<Factory> &complementares();
const QVector<Factory> &relacionamento();

} // namespace sigap::generators
