// What the remaining-payables window's F1 and F2 offer, read from a small database.
#include "registers/restoslookups.h"

#include "data/database.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

namespace sigap {
namespace {

// The codes a look-up offers, in its order: its statement's rows that pass its filter.
QStringList offered(Database &db, const RestosPesquisa &p, const char *column)
{
    QStringList codes;
    // Runs the look-up's statement on each call, so rows inserted after the database was opened
    // are still seen; a look-up with no filter offers every row its statement returns.
    for (const QVariantMap &row : db.rows(p.consulta))
        if (!p.oferecida || p.oferecida(row))
            codes << row.value(QLatin1String(column)).toString();
    return codes;
}

// Of five units with four allocations, three are offered: 910101 is left out for its leading 9
// even though it has an allocation, 030101 for having no DESDIS row, and 190101 stays because only
// the first character counts.
TEST(RestosLookups, UnitsWithAllocationsExceptThoseStartingWithNine)
{
    test::TempInstallation inst;
    const struct
    {
        const char *codlo, *poder, *orgao, *unidade;
        bool allocation;
    } units[] = {
        {"020101", "02", "01", "01", true},
        {"010201", "01", "02", "01", true},
        {"910101", "91", "01", "01", true},  // starts with 9: never offered
        {"030101", "03", "01", "01", false}, // no allocation this year
        {"190101", "19", "01", "01", true},  // a 9 elsewhere does not matter
    };
    // Each allocation takes the next FICHA, 1 to 4, so no two DESDIS rows share one.
    int ficha = 0;
    for (const auto &u : units) {
        inst.insert("TABUNIDADE", {{"CODLO", u.codlo}, {"PODER", u.poder}, {"ORGAO", u.orgao}, {"UNIDADE", u.unidade}});
        if (u.allocation)
            inst.insert("DESDIS", {{"FICHA", ++ficha}, {"CODLO", u.codlo}});
    }
    auto db = inst.database();

    const RestosPesquisa unidade = pesquisaUnidadeResto();
    // The expected list is in ascending code order, not in the order the units were inserted.
    EXPECT_EQ(offered(*db, unidade, "CODLO"), (QStringList{"010201", "020101", "190101"}));
    EXPECT_EQ(unidade.campo, CampoResto::CODLO_ANT);
    EXPECT_EQ(unidade.modo, LocalizaUnidade);

    inst.insert("TABCATEC", {{"CATEC", "3.3.90.39.99"}, {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"},
                             {"ELEMENTO", "39"}, {"DESDOBRO", "99"}});
    inst.insert("TABCATEC", {{"CATEC", "3.1.90.11.01"}, {"CATEGORIA", "3"}, {"GRUPO", "1"}, {"MODALIDADE", "90"},
                             {"ELEMENTO", "11"}, {"DESDOBRO", "01"}});
    inst.insert("TABCATEC", {{"CATEC", "9.9.99.99.99"}, {"CATEGORIA", "9"}, {"GRUPO", "9"}, {"MODALIDADE", "99"},
                             {"ELEMENTO", "99"}, {"DESDOBRO", "99"}});
    const RestosPesquisa categoria = pesquisaCategoriaResto();
    // Categories have no such filter: all three are offered in ascending order, 9.9.99.99.99
    // included.
    EXPECT_EQ(offered(*db, categoria, "CATEC"), (QStringList{"3.1.90.11.01", "3.3.90.39.99", "9.9.99.99.99"}));
    EXPECT_EQ(categoria.campo, CampoResto::CATEC_ANT);
}

} // namespace
} // namespace sigap
