/*
 * Builds the RestosPesquisa values for the two look-ups of the remaining-payables window, each
 * pairing a search mode, the code box's mask, the candidate query, an optional row filter and the
 * column and field the chosen row fills.
 */
#include "registers/restoslookups.h"

namespace sigap {

bool unidadeOferecida(const QString &codlo) { return !codlo.startsWith(QLatin1Char('9')); }

RestosPesquisa pesquisaUnidadeResto()
{
    // The inner join with DESDIS lists a unit once for each allocation naming it; the filter then
    // drops codes starting with 9.
    return {LocalizaUnidade,
            QStringLiteral("999999;1;_"),
            QStringLiteral("SELECT * FROM TABUNIDADE INNER JOIN DESDIS ON DESDIS.CODLO=TABUNIDADE.CODLO ORDER BY "
                           "TABUNIDADE.PODER,TABUNIDADE.ORGAO,TABUNIDADE.UNIDADE"),
            [](const QVariantMap &row) { return unidadeOferecida(row.value(QStringLiteral("CODLO")).toString()); },
            QStringLiteral("codlo"),
            CampoResto::CODLO_ANT};
}

RestosPesquisa pesquisaCategoriaResto()
{
    return {LocalizaCategoria,
            QStringLiteral("9.9.99.99.99;1;_"),
            QStringLiteral("SELECT * FROM TABCATEC ORDER BY CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO"),
            {},
            QStringLiteral("catec"),
            CampoResto::CATEC_ANT};
}

} // namespace sigap
