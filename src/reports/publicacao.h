// Publishing a printed report on the transparency portal: its PDF is stored in the table
// TAB_TRANSP_WEB, which the accounting product's portal reads.
//
// Usage, after a report has been printed (the exporter writes the report as PDF to a path,
// e.g. with report::CONFIGURA_RELATORIO of reports/print/reportrender.h):
//     Publicacao p{entidade, "BAL_VERIFIC", "RELPRESTACAO", "-BALANCETE CONTA CONTABIL ISOLADO",
//                  "12-Dezembro"};
//     SALVA_WEB(db, messages, p, [&](const QString &file) {
//         return report::CONFIGURA_RELATORIO(document, "PDF", file); });
// SALVA_WEB does nothing when publishing is off, asks the user, and stores the PDF. A caller
// that has its answer already (a command with --publicar) calls publicar() instead.
#pragma once

#include <QString>

#include <functional>

namespace sigap {

class Database;
class Messages;

// Writes the report as a PDF file at the given path; false when it could not.
using PdfExporter = std::function<bool(const QString &fileName)>;

// What the caller tells about the report it publishes.
struct Publicacao
{
    QString entidade;    // the entity; empty: the installation's main entity (CADCLI.EMPRESA)
    QString codigoRel;   // report code, e.g. "BAL_VERIFIC"
    QString subgrupo;    // e.g. "RELPRESTACAO"
    QString descricao;   // e.g. "-BALANCETE CONTA CONTABIL ISOLADO"
    QString periodo;     // e.g. "12-Dezembro"; empty: none
};

// Group of every report published through SALVA_WEB.
inline const char *const kGrupoPrestacao = "PRESTACAO";

// Is publishing switched on (CADCLI.TRANSP_WEB = "S")? Any failure to read it means no,
// without a message.
bool PUBLICA_WEB_ATIVO(Database &db);

// When publishing is on, asks "Deseja publicar ou republicar esse relatório no Portal da
// Transparência?" (No by default) and on Yes stores the report. Returns true when stored.
bool SALVA_WEB(Database &db, Messages &messages, const Publicacao &publicacao, const PdfExporter &exportar);

// Stores the report without asking (the entity defaulting to the main entity, group
// "PRESTACAO", the exercise CADCLI.MEXER). Does not check whether publishing is on.
bool publicar(Database &db, Messages &messages, const Publicacao &publicacao, const PdfExporter &exportar);

// Exports the report (when arquivo is empty: into a private temporary folder, removed
// afterwards) and stores its bytes in the row of TAB_TRANSP_WEB for the same exercise,
// entity, group, subgroup and code whose period is the same or empty, or in a new row
// (CODIGO 0, numbered by the database). An export that produced no file stores nothing and
// returns true. A database or file error shows "O seguinte erro ocorreu:" with the error and
// returns false.
bool GRAVA_TRANSP_WEB(Database &db, Messages &messages, const QString &ano, const QString &entidade,
                      const QString &grupo, const QString &subgrupo, const QString &codigoRel,
                      const QString &descricao, const QString &periodo, const QString &arquivo,
                      const PdfExporter &exportar);

} // namespace sigap
