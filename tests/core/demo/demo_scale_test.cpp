// Above scale 1 the demo adds budget units, lines and agreements to its fixed tables: a large
// city's shape, which must satisfy what a generation run demands just as the small town does.
#include "demofixture.h"

#include "config/zeltini.h"
#include "data/database.h"
#include "demo/catalog.h"
#include "generation/crosschecks.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

#include <QDate>

#include <set>

using namespace sigap;
using namespace sigap::test;

namespace {

// The fixed tables of the small town (its units include the one left without the court's
// identifier for the parameter window).
constexpr int kFixedLines = 55, kFixedUnits = 13, kFixedRevenue = 16, kFixedBankAccounts = 8;

// A large city (scale 100) has thousands of budget lines over dozens of units, hundreds of
// revenue lines and covers every function; the small town keeps its fixed tables only.
TEST(DemoShape, DimensionsGrowFromTheSmallTownToALargeCity)
{
    const demo::DemoDimensions town = demo::demoDimensions(1);
    EXPECT_EQ(town.unidades, 0);
    EXPECT_EQ(town.linhas, 0);
    EXPECT_EQ(town.convenios, 0);

    const demo::DemoDimensions city = demo::demoDimensions(100);
    EXPECT_GE(kFixedLines + city.linhas, 2500);
    EXPECT_GE(kFixedUnits + city.unidades, 40);
    EXPECT_GE(kFixedRevenue + city.convenios, 400);
    EXPECT_GE(city.empresas + city.pessoas, 100 * (town.empresas + town.pessoas));

    // every function of the classification, 01 to 28, and the contingency reserve
    std::set<QString> funcoes;
    for (int i = 0; i < demo::FuncaoCount; ++i)
        funcoes.insert(QString::fromLatin1(demo::Funcoes[i].code));
    for (int k = 0; k < city.unidades; ++k)
        funcoes.insert(QString::fromLatin1(demo::Areas[k % demo::AreaCount].funcao));
    std::set<QString> expected{QStringLiteral("99")};
    for (int f = 1; f <= 28; ++f)
        expected.insert(QStringLiteral("%1").arg(f, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(funcoes, expected);

    // no dimension shrinks as the scale grows
    demo::DemoDimensions before = town;
    for (int escala : {2, 3, 10, 30, 100, 300, 1000}) {
        const demo::DemoDimensions d = demo::demoDimensions(escala);
        EXPECT_GE(d.unidades, before.unidades) << escala;
        EXPECT_GE(d.linhas, before.linhas) << escala;
        EXPECT_GE(d.convenios, before.convenios) << escala;
        EXPECT_GE(d.empenhos, before.empenhos) << escala;
        before = d;
    }
}

// A demo at scale 4 (one added unit, its lines, agreements with their bank accounts): the
// added rows are where they belong, the cross-checks agree in every month, every posting lies
// on a titled analytic account, every bank account moves and every revenue level is known.
TEST(DemoShape, ALargerDemoKeepsTheRunsDemands)
{
    DemoInstallation demo(2026, 4);
    fb::Attachment &db = demo.attachment;
    const demo::DemoDimensions d = demo::demoDimensions(4);
    ASSERT_GT(d.linhas, 0);
    ASSERT_GT(d.convenios, 0);

    // the small town's rows and the added ones
    fb::Attachment &town = sharedDemo().attachment;
    for (const char *table : {"DESDIS WHERE EXTRA = 'N'", "TABORGAO", "RECDIS WHERE EXTRA = 'N'", "DESCON"}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table));
        const int added = QLatin1String(table).startsWith(QLatin1String("DESDIS")) ? d.linhas
            : QLatin1String(table) == QLatin1String("TABORGAO")                    ? d.unidades
                                                                                   : d.convenios;
        EXPECT_EQ(count(db, sql), count(town, sql) + added) << table;
    }
    // the added lines are committed, and their classification is in the catalogs
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(DISTINCT A.FICHA) FROM DESDIS A JOIN DESPES B ON B.FICHA = A.FICHA "
                                       "WHERE A.FICHA > :N AND A.EXTRA = 'N'"),
                    {{QStringLiteral("N"), kFixedLines}}),
              d.linhas * 9 / 10);
    for (const char *catalog : {"TABFUNCAO F WHERE F.FUNCAO = A.FUNCAO", "TABSUBFUNCAO F WHERE F.SUBFUNCAO = A.SUBFUNCAO",
                                "TABPROGRAMA F WHERE F.PROGRAMA = A.PROGRAMA", "TABPROJATIV F WHERE F.PROJATIV = A.PROJATIV",
                                "TABUNIDADE F WHERE F.CODLO = A.CODLO"})
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM DESDIS A WHERE A.EXTRA = 'N' AND NOT EXISTS (SELECT 1 FROM %1)")
                                .arg(QLatin1String(catalog))),
                  0)
            << catalog;
    // the added actions are named after their unit and area
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM TABPROJATIV WHERE NOME CONTAINING '%' OR CHAR_LENGTH(NOME) < 20 "
                                       "AND PROJATIV <> '2009'")),
              0);

    Database run{ZeltIni(demo.root + QStringLiteral("/Zelt.ini"))};
    run.create();
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const QDate first(2026, month, 1);
        const QDate last = first.addMonths(1).addDays(-1);
        RecordingMessages messages;
        EXPECT_TRUE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(run, messages, first, last));
        EXPECT_TRUE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(run, messages, first, last));
        EXPECT_TRUE(messages.shown.isEmpty());
    }

    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE C LEFT JOIN CONPLA_TCE P ON P.BALCO = C.BALCO "
                                       "WHERE P.BALCO IS NULL OR P.TIPO <> 'A'")),
              0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE WHERE TITCO IS NULL OR TRIM(TITCO) = '' OR "
                                       "(TIPO = 'A' AND (D_C IS NULL OR GRUPO IS NULL))")),
              0);
    EXPECT_TRUE(selectRows(db, QStringLiteral("SELECT UG, DATAE, IE FROM CONDIA_TCE GROUP BY UG, DATAE, IE "
                                              "HAVING SUM(DEBIT) <> SUM(CREDI)"))
                    .isEmpty());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM DESCON A WHERE NOT EXISTS (SELECT 1 FROM CONDIA_TCE TC WHERE "
                                       "TC.CONTA = A.CONTA AND TC.BALCO = A.BALCO_TCE AND TC.IE NOT IN ('33','34'))")),
              0);
    // every level of every revenue line, the agreements' included, is in the revenue table
    std::set<QString> rectab;
    for (const QVariantList &row : selectRows(db, QStringLiteral("SELECT CODRE FROM RECTAB")))
        rectab.insert(row.at(0).toString());
    const auto levels = selectRows(db, QStringLiteral("SELECT R.N1, R.N2, R.N3, R.N4, R.N5, R.N6, R.N7 FROM "
                                                      "RECEITA_NIVEL('01.01.2026', '31.12.2026') R"));
    EXPECT_EQ(levels.size(), kFixedRevenue + d.convenios);
    for (const QVariantList &row : levels)
        for (const QVariant &code : row)
            EXPECT_EQ(rectab.count(code.toString()), 1u) << code.toString().toStdString();
}

} // namespace
