// Queries of the expense-classification search: a budget unit (mode 3) or an economic
// category (mode 13) found by a partly typed code or by words of its name.
#pragma once

#include <QString>
#include <QVariantMap>

namespace sigap {

struct ConsultaLocaliza
{
    QString sql;
    QVariantMap params; // every typed piece is bound, never spliced
};

enum ModoLocaliza { LocalizaUnidade = 3, LocalizaCategoria = 13 };

// The code box's text (unfilled positions as blanks or "_") cut into the parts of the mode,
// each part matched with LIKE part + "%", the blanks becoming the "_" wildcard.
ConsultaLocaliza consultaPorCodigo(int modo, const QString &codigo);
// Words of the name separated by ";": the first starts the name, each further one occurs in it.
ConsultaLocaliza consultaPorNome(int modo, const QString &nome);

} // namespace sigap
