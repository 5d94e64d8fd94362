// The generators of each group of the run, in the order the run calls them.
#include "sigap/generators/generators.h"

namespace sigap::generators {

const QVector<Factory> &negocios()
{
    static const QVector<Factory> list = {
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
    };
    return list;
}

const QVector<Factory> &relacionamento()
{
    static const QVector<Factory> list = {
    };
    return list;
}

} // namespace sigap::generators
