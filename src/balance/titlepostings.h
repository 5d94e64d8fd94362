// Postings on synthetic accounts (titles) of the court's chart: the trial balance rolls
// postings up from the account posted to, so a posting on a title distorts it.
#pragma once

#include "base/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace sigap {

class Database;

struct TituloPosting
{
    int UG = 0;
    int SEQUENCIA = 0;
    QDate DATAE;
    QString BALCO;
    QString DISCRI;
    Money CREDI;
    Money DEBIT;
};

// Every posting of the exercise (all entities, all dates) on an account whose CONPLA_TCE.TIPO
// is "S", ordered by entity and control number.
QList<TituloPosting> lancamentosEmTitulos(Database &db);

// The statement lancamentosEmTitulos() runs.
QString lancamentosEmTitulosSql();

// Rows for the report: UG, SEQUENCIA, DATAE, BALCO, DISCRI, CREDI, DEBIT (amounts as Money raw).
QList<QVariantMap> tituloRows(const QList<TituloPosting> &postings);

} // namespace sigap
