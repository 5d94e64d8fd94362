// The SIGAP file families, each described by a FileFamily, and the three groups of the run.
#pragma once

#include "generation/generator.h"

#include <QVector>

namespace sigap::generators {

// "Arquivos de Negócios"
FileFamily EMPENHOS();
FileFamily Liquidacao();
FileFamily Pagamento();
FileFamily BalRec();
FileFamily Receita();
FileFamily Despesa();
FileFamily Decreto();
FileFamily Balancete();
FileFamily Extra();
FileFamily Vereador();
// "Arquivos Complementares"
FileFamily orgao();
FileFamily UnidOrc();
FileFamily funcao();
FileFamily SubFuncao();
FileFamily Programa();
FileFamily Projativ();
FileFamily RubricaDespesa();
FileFamily Recurso();
FileFamily Credor();
// "Arquivos de Relacionamento"
FileFamily Conta();
FileFamily ContaOperacao();

using Factory = FileFamily (*)();
// The generators of each group, in the run's fixed order.
const QVector<Factory> &negocios();
const QVector<Factory> &complementares();
const QVector<Factory> &relacionamento();

} // namespace sigap::generators
