/*
 * Lists every posting made directly on a synthetic account of the chart and turns the list into
 * report rows. lancamentosEmTitulos runs one statement and maps each cursor row into a
 * TituloPosting. tituloRows then converts those postings into column maps for the report.
 */
#include "balance/titlepostings.h"

#include "balance/balanceworkspace.h"
#include "data/database.h"

namespace sigap {

QString lancamentosEmTitulosSql()
{
    // The inner join leaves out postings whose account is missing from the chart.
    return QStringLiteral("SELECT A.SEQUENCIA,A.UG,A.BALCO,A.DISCRI,A.DATAE,A.DEBIT,A.CREDI FROM CONDIA_TCE A "
                          "INNER JOIN CONPLA_TCE B ON A.BALCO=B.BALCO WHERE B.TIPO='S' ORDER BY A.UG,A.SEQUENCIA");
}

QList<TituloPosting> lancamentosEmTitulos(Database &db)
{
    QList<TituloPosting> out;
    db.select(lancamentosEmTitulosSql(), {}, [&](const fb::Cursor &c) {
        TituloPosting p;
        // The 64-bit column values are narrowed to int.
        p.SEQUENCIA = int(c.int64(QStringLiteral("SEQUENCIA")));
        p.UG = int(c.int64(QStringLiteral("UG")));
        // Account and description are trimmed of their padding.
        p.BALCO = c.text(QStringLiteral("BALCO")).trimmed();
        p.DISCRI = c.text(QStringLiteral("DISCRI")).trimmed();
        p.DATAE = c.date(QStringLiteral("DATAE"));
        p.DEBIT = c.money(QStringLiteral("DEBIT"));
        p.CREDI = c.money(QStringLiteral("CREDI"));
        out << p;
    });
    return out;
}

QList<QVariantMap> tituloRows(const QList<TituloPosting> &postings)
{
    QList<QVariantMap> rows;
    rows.reserve(postings.size());
    for (const TituloPosting &p : postings) {
        QVariantMap row;
        row.insert(QStringLiteral("UG"), p.UG);
        row.insert(QStringLiteral("SEQUENCIA"), p.SEQUENCIA);
        row.insert(QStringLiteral("DATAE"), p.DATAE);
        row.insert(QStringLiteral("BALCO"), p.BALCO);
        row.insert(QStringLiteral("DISCRI"), p.DISCRI);
        // Amounts go out as Money's raw value rather than as text.
        row.insert(QStringLiteral("CREDI"), p.CREDI.raw());
        row.insert(QStringLiteral("DEBIT"), p.DEBIT.raw());
        rows << row;
    }
    return rows;
}

} // namespace sigap
