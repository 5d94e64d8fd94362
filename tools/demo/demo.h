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
// Creates the database file at a local path, applies the schema and fills it.
DemoSummary createDemoDatabase(const QString &nativeFile, const DemoOptions &options,
                               const DemoProgress &progress = {});

} // namespace sigap::demo
