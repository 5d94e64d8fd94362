// The remaining-payables corrections report: RPAUDESP.TXT in the data folder lists, for every
// remaining payable with a positive value, what is missing or wrong in its classification of
// origin; the printed report shows the file's lines under a fixed heading.
#pragma once

#include "base/money.h"
#include "reports/report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sigap {

class Database;
class Messages;
class ZeltIni;

struct RelatorioRestosResult
{
    QString file;       // native path of RPAUDESP.TXT
    QStringList lines;  // the lines written, without line ends
    int findings = 0;   // commitment lines written
    bool failed = false; // the run ended with "FALHA-> "
    QString failure;    // the failure's message
};

class RelatorioRestos
{
public:
    explicit RelatorioRestos(Database &db);

    // Native path of PEGA_CAMINHO("D") + "RPAUDESP.TXT" (an existing file of another case
    // is reused).
    static QString filePath(const ZeltIni &ini);

    // Writes the file (Windows-1252, CR LF), replacing its content. A failure once the file
    // is open appends "FALHA-> " and the message, and is shown with the "Atenção" warning;
    // a file that cannot be created throws.
    RelatorioRestosResult run(Messages &messages);

    // Pieces of a commitment line.
    static QString dataTexto(const QDateTime &datae);
    static QString valorTexto(Money value);

    // The court's account code of a category (masked "9.9.99.99.99"): "3", then the digits
    // of category, group, modality, element and sub-element, then "00".
    static QString contaCategoria(const QString &catec);

private:
    Database &m_db;
};

// The printed report: Letter, the entity's name, "INCONSISTENCIAS - AUDESP" with
// "Pag. 00 de 00", "RESTOS A PAGAR", the fixed title, the file's lines in one memo, "F I M".
report::Definition relatorioRestosReport(const QString &clnt1, const QStringList &lines);

} // namespace sigap
