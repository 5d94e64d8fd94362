// The installation's data printed in report headers: the client record (CADCLI) and the
// logo (table LOGO).
#pragma once

#include <QByteArray>
#include <QString>

namespace sigap {

class Database;

struct ReportHeaderData
{
    QString clnt1;   // client's name
    QString endere;  // address
    QString cgc;     // CNPJ
    QByteArray logo; // encoded picture; empty when the installation has none
};

// Reads CADCLI and LOGO. A missing or unreadable logo only leaves the picture out;
// a failure to read CADCLI throws (fb::Error).
ReportHeaderData readReportHeader(Database &db);

} // namespace sigap
