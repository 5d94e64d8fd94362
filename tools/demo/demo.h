// The demo municipality: a complete accounting database of one exercise (2026) with three
// entities, their budget, a year of commitments, liquidations, payments and receipts, the
// postings in the court's chart and the closing entries, made from a seed.
#pragma once

#include "data/fb.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace sigap::demo {

constexpr int DemoYear = 2026;

struct DemoOptions
{
    int escala = 1;        // volumes grow linearly: 1 is a small town, 100 a large city
    quint64 semente = 2026; // the same seed gives the same database
};

// How large each part of the demo is at a scale: a small town at 1, a large city at 100.
// Every dimension grows with the scale; the budget units, lines and agreements added to the
// fixed tables start above scale 1, so that the smallest demo keeps the fixed ones only.
struct DemoDimensions
{
    int unidades = 0;   // budget units added to the fixed ones (executive)
    int linhas = 0;     // budget lines added over those units
    int convenios = 0;  // agreements: a revenue line and a bank account each
    int empresas = 0, pessoas = 0; // creditors
    int restosExecutivo = 0, restosLegislativo = 0; // remaining payables of the previous year
    int decretosExecutivo = 0, decretosLegislativo = 0;
    int empenhos = 0;   // commitments of the year (about)
};
DemoDimensions demoDimensions(int escala);

struct DemoSummary
{
    QString municipio;                                 // "PREFEITURA MUNICIPAL DE …"
    std::vector<std::pair<QString, qint64>> registros; // rows per table, in order of creation
};

// Told what is being done, for progress lines ("Movimento de março…").
using DemoProgress = std::function<void(const QString &stage)>;

// Fills a database that has the schema and no rows.
DemoSummary generateDemo(fb::Attachment &attachment, const DemoOptions &options,
                         const DemoProgress &progress = {});

// The demo installation under a folder: root/Zelt.ini (local mode, exercise 2026, databases
// in root/base/) and the database root/base/ARQ2026/ZELT2026.FDB.
QString demoDatabaseFile(const QString &root);
void writeDemoIni(const QString &root); // throws std::runtime_error when it cannot be written

// Writes the councillors' subsidies register (VEREADOR_RO.XML) of a filled demo database:
// nine councillors of the legislative sharing each month's subsidy commitments. Returns the
// number of rows; throws on a database or file error.
int writeDemoCouncillors(fb::Attachment &attachment, const QString &nativeFile, const DemoOptions &options);

// Gives a few remaining payables of a filled demo database the classification defects the
// remaining-payables window and its report find. Returns the number of rows changed.
int addDemoRemainingPayableDefects(fb::Attachment &attachment);
// Adds an entity without the court's code and CNPJ, and a budget unit without the court's
// identifier, for the parameter windows; neither has budget lines.
void addParameterExamples(fb::Attachment &attachment);

// Creates the database file at a local path, applies the schema and fills it.
DemoSummary createDemoDatabase(const QString &nativeFile, const DemoOptions &options,
                               const DemoProgress &progress = {});

} // namespace sigap::demo
