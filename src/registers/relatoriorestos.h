// The remaining-payables corrections report: RPAUDESP.TXT in the data folder lists, for every
// remaining payable with a positive value, what is missing or wrong in its classification of
// origin; the printed report shows the file's lines under a fixed heading.
#pragma once

#include "reports/report.h"

#include <QDateTime>
#include <QHash>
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
    static QString valorTexto(const QString &vademText);

    // The court's account code of a category (masked "9.9.99.99.99"): the expense account
    // (contaDespesaTce) of the digits of category, group, modality, element and
    // sub-element followed by "00"; a shorter category gives a shorter code.
    static QString contaCategoria(const QString &catec);

    // The court's expense accounts, BALCO to GRUPO; codes are compared completed with zeros
    // to fifteen characters, so that a category's eleven-character code finds its account.
    class ContasDespesa
    {
    public:
        void add(const QString &balco, const QString &grupo); // the first row of a code counts
        const QString *grupo(const QString &code) const;      // nullptr when there is no account
    private:
        QHash<QString, QString> m_grupos;
    };

    // What the category check of a row finds.
    enum class Categoria {
        Valida,             // an account with a GRUPO: nothing to write
        InformeSubelemento, // "CATEGORIA INVÁLIDA (Informe o subelemento)"
        NaoExiste,          // "CATEGORIA INVÁLIDA (NÃO EXISTE NA TABELA DO TCM)"
    };
    // The category's account, else the code with its positions 9 down to 2 zeroed one after
    // the other until an account is found; an account without GRUPO, or none, is a finding.
    static Categoria verificaCategoria(const QString &catec, const ContasDespesa &contas);

    // A functional classification with fewer than 13 digits once unmasked (function,
    // subfunction, programme and project/activity need 2 + 3 + 4 + 4).
    static bool funcionalIncompleta(const QString &cfpro);

private:
    Database &m_db;
};

// The printed report: Letter, the entity's name, "INCONSISTENCIAS - AUDESP" with
// "Pag. 00 de 00", "RESTOS A PAGAR", the fixed title, the file's lines in one memo, "F I M".
report::Definition relatorioRestosReport(const QString &clnt1, const QStringList &lines);

} // namespace sigap
