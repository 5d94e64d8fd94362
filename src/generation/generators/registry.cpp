// The generators of each group of the run, in the order the run calls them.
#include "generation/generators/generators.h"

namespace sigap::generators {

const QVector<Factory> &negocios()
{
    static const QVector<Factory> list = {
        &EMPENHOS,
        &Liquidacao,
        &Pagamento,
        &BalRec,
        &Receita,
        &Despesa,
        &Decreto,
        &Balancete,
        &Extra,
        &Vereador,
    };
    return list;
}

const QVector<Factory> &complementares()
{
    static const QVector<Factory> list = {
        &orgao,
        &UnidOrc,
        &funcao,
        &SubFuncao,
        &Programa,
        &Projativ,
        &RubricaDespesa,
        &Recurso,
        &Credor,
    };
    return list;
}

const QVector<Factory> &relacionamento()
{
    static const QVector<Factory> list = {
        &Conta,
        &ContaOperacao,
    };
    return list;
}

} // namespace sigap::generators
