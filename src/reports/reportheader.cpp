/*
 * Reads the header data printed on reports: the first CADCLI row's CLNT1, ENDERE and CGC, each
 * trimmed, and a picture from the LOGO table. Without CADCLI rows the three texts stay empty. An
 * fb::Error from the logo query leaves the picture empty, while an error from the CADCLI query
 * reaches the caller.
 */
#include "reports/reportheader.h"

#include "data/database.h"

namespace sigap {

ReportHeaderData readReportHeader(Database &db)
{
    ReportHeaderData header;
    const QList<QVariantMap> cli = db.rows(QStringLiteral("select * from cadcli"));
    if (!cli.isEmpty()) {
        header.clnt1 = cli.first().value(QStringLiteral("CLNT1")).toString().trimmed();
        header.endere = cli.first().value(QStringLiteral("ENDERE")).toString().trimmed();
        header.cgc = cli.first().value(QStringLiteral("CGC")).toString().trimmed();
    }
    try {
        db.select(QStringLiteral("select * from logo"), {}, [&](const fb::Cursor &c) {
            // The callback still runs for each row, but once one non-null LOGO has been read,
            // later rows are skipped.
            if (!header.logo.isEmpty())
                return;
            const int col = c.indexOf(QStringLiteral("LOGO"));
            if (col >= 0 && !c.isNull(col))
                header.logo = c.blob(col);
        });
    } catch (const fb::Error &) {
        // An installation without a logo table prints its reports without a picture.
        header.logo.clear();
    }
    return header;
}

} // namespace sigap
