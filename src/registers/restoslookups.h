// The look-ups of the remaining-payables window: F1 fills a row's budget unit of origin,
// F2 its category. What each offers and which column fills which field is decided here; the
// window only shows the search.
#pragma once

#include "registers/restospagar.h"
#include "reports/localizadespesa.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace sigap {

struct RestosPesquisa
{
    ModoLocaliza modo;
    QString mascara;  // the code box's entry mask
    QString consulta; // the statement listing the candidates
    // Whether a candidate row is offered; empty when every row is.
    std::function<bool(const QVariantMap &row)> oferecida;
    QString coluna;   // the chosen row's column that fills the field
    CampoResto campo; // the field of the remaining payable it fills
};

// F1: the budget units that have allocations this year, except those whose code starts
// with 9; the chosen codlo fills CODLO_ANT.
RestosPesquisa pesquisaUnidadeResto();
// F2: every category of TABCATEC; the chosen catec fills CATEC_ANT.
RestosPesquisa pesquisaCategoriaResto();

// A budget unit is offered unless its code starts with 9.
bool unidadeOferecida(const QString &codlo);

} // namespace sigap
