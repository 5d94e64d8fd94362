// The demo municipality satisfies what a generation run demands of an accounting database.
#include "demofixture.h"

#include "config/zeltini.h"
#include "data/database.h"
#include "generation/crosschecks.h"
#include "registers/relatoriorestos.h"
#include "sigap/valuehelpers.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

using namespace sigap;
using namespace sigap::test;

namespace {

QString lastDay(int month)
{
    return ULTIMO_DIA_MES(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), QStringLiteral("2026"));
}

// The month's budget totals and the matching totals of the court's daily chart agree to the
// cent in every month, with the very statements the run uses; the run's own checks pass.
TEST(DemoDatabase, CrossChecksAgreeInEveryMonth)
{
    DemoInstallation &demo = sharedDemo();
    Database db{ZeltIni(demo.root + QStringLiteral("/Zelt.ini"))};
    db.create();
    ASSERT_EQ(db.anoExercicio(), QStringLiteral("2026"));

    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        const QString first = QStringLiteral("01.") + mm + QStringLiteral(".2026");
        const QString last = lastDay(month) + QLatin1Char('.') + mm + QStringLiteral(".2026");
        const qint64 budgetRevenue = cents(
            demo.attachment, QStringLiteral("SELECT SUM(VAREC)TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA WHERE "
                                            "RECEIT.DTLAN>='") + first + QStringLiteral("' AND RECEIT.DTLAN<='") + last
                + QStringLiteral("' AND EXTRA='N' "));
        const qint64 chartRevenue = cents(
            demo.attachment, QStringLiteral("SELECT SUM(CREDI)-SUM(DEBIT) TOTAL FROM CONDIA_TCE WHERE DATAE>='") + first
                + QStringLiteral("' AND DATAE<='") + last + QStringLiteral("' AND BALCO LIKE '4%' AND IE NOT IN ('33','34')"));
        const qint64 budgetExpense = cents(
            demo.attachment,
            QStringLiteral("SELECT SUM(DESPES.VADEM)TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE "
                           "DESPES.DATAE>='") + first + QStringLiteral("' AND DESPES.DATAE<='") + last
                + QStringLiteral("' AND EXTRA='N'  AND TPEM IN ('OR','GL','ES','AD')  AND VADEM>0 "));
        const qint64 chartExpense = cents(
            demo.attachment, QStringLiteral("SELECT SUM(DEBIT)-SUM(CREDI) TOTAL FROM CONDIA_TCE WHERE DATAE>='") + first
                + QStringLiteral("' AND DATAE<='") + last
                + QStringLiteral("' AND BALCO LIKE '192410101%' AND IE NOT IN ('33','34')"));
        EXPECT_GT(budgetRevenue, 0);
        EXPECT_EQ(budgetRevenue, chartRevenue);
        EXPECT_GT(budgetExpense, 0);
        EXPECT_EQ(budgetExpense, chartExpense);

        RecordingMessages messages;
        const QDate firstDay = QDate::fromString(first, QStringLiteral("dd.MM.yyyy"));
        const QDate lastDate = QDate::fromString(last, QStringLiteral("dd.MM.yyyy"));
        EXPECT_TRUE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(db, messages, firstDay, lastDate));
        EXPECT_TRUE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(db, messages, firstDay, lastDate));
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

// The run refuses to start while remaining payables lack their previous-year classification
// or payment orders lack their apportionment: the demo has plenty of both, all complete.
TEST(DemoDatabase, RemainingPayablesAndPaymentOrdersAreComplete)
{
    fb::Attachment &db = sharedDemo().attachment;
    const QString restos = QStringLiteral(
        "SELECT COUNT(*) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211'");
    EXPECT_GT(count(db, restos), 30);
    EXPECT_GT(count(db, restos + QStringLiteral(" AND A.VADEM < 0")), 0); // cancellations carry them too
    for (const char *column : {"CODLO_ANT", "CATEC_ANT", "CFPRO_ANT"})
        EXPECT_TRUE(selectRows(db, QStringLiteral("SELECT A.* FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE "
                                                  "SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND A.%1 IS NULL")
                                       .arg(QLatin1String(column)))
                        .isEmpty())
            << column;
    // classifications of origin are complete (17 digits of function to project, 12 characters of
    // nature) but for the five the demo shortens for the remaining-payables window to show
    EXPECT_EQ(count(db, restos + QStringLiteral(" AND (CHAR_LENGTH(A.CATEC_ANT) <> 12 OR CHAR_LENGTH(A.CFPRO_ANT) <> 21)")), 5);

    for (int month = 1; month <= 12; ++month)
        EXPECT_TRUE(selectRows(db, QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON "
                                                  "RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND EXTRACT(MONTH "
                                                  "FROM ORDPAG.DTPAG) <= '%1' AND EXTRACT(YEAR FROM ORDPAG.DTPAG)='2026'")
                                       .arg(month, 2, 10, QLatin1Char('0')))
                        .isEmpty())
            << month;
    // each order pays exactly what its apportionment says, and some orders pay several commitments
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM ORDPAG O WHERE O.COMP = 'S' AND O.VALOR <> "
                                       "(SELECT SUM(R.VALOR) FROM RATEIO_PAGAMENTO R WHERE R.ORDPG = O.ORDPG)")),
              0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM ORDPAG O WHERE (SELECT COUNT(*) FROM RATEIO_PAGAMENTO R "
                                       "WHERE R.ORDPG = O.ORDPG) > 1")),
              0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM ORDPAG WHERE COMP = 'N'")), 0);
    // payments never exceed what was liquidated, nor liquidations what was committed
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM DESPES E WHERE E.PKEMPA IS NULL AND "
                                       "(SELECT COALESCE(SUM(P.VAPAG),0) FROM DESPAG P WHERE P.PKEMP = E.PKEMP) > "
                                       "(SELECT COALESCE(SUM(L.VADEM),0) FROM DESLIQ L WHERE L.PKEMP = E.PKEMP)")),
              0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM DESPES E WHERE E.PKEMPA IS NULL AND "
                                       "(SELECT COALESCE(SUM(L.VADEM),0) FROM DESLIQ L WHERE L.PKEMP = E.PKEMP) > "
                                       "E.VADEM + (SELECT COALESCE(SUM(A.VADEM),0) FROM DESPES A WHERE A.PKEMPA = E.PKEMP)")),
              0);
}

// Every posting lies on an analytic account of the chart, the chart's level columns point at
// accounts of the chart, and the postings balance: per entity, per closing step, per system.
// The corrections report of the demo's remaining payables shows both kinds of invalid
// category: a category without its sub-element (its element account has no GRUPO) and one
// that the court's chart lacks whatever digits are zeroed.
TEST(DemoDatabase, CorrectionsReportShowsBothKindsOfInvalidCategory)
{
    Database db{ZeltIni(sharedDemo().root + QStringLiteral("/Zelt.ini"))};
    db.create();
    RecordingMessages messages;
    const RelatorioRestosResult result = RelatorioRestos(db).run(messages);
    ASSERT_FALSE(result.failed) << result.failure.toStdString();
    EXPECT_GE(result.lines.count(QStringLiteral("<<  CATEGORIA INVÁLIDA (Informe o subelemento) >> ")), 2)
        << result.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(result.lines.count(QStringLiteral("<<  CATEGORIA INVÁLIDA (NÃO EXISTE NA TABELA DO TCM) >> ")), 1)
        << result.lines.join(QLatin1Char('\n')).toStdString();
}

TEST(DemoDatabase, PostingsBalanceOnTheCourtsChart)
{
    fb::Attachment &db = sharedDemo().attachment;
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE C LEFT JOIN CONPLA_TCE P ON P.BALCO = C.BALCO "
                                       "WHERE P.BALCO IS NULL OR P.TIPO <> 'A'")),
              0);
    EXPECT_EQ(count(db, QStringLiteral("select COUNT(BALCO) QUANTOS from conpla_tce WHERE N1 IS NULL")), 0);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE A WHERE A.N%1 IS NOT NULL AND NOT EXISTS "
                                           "(SELECT 1 FROM CONPLA_TCE B WHERE B.BALCO = A.N%1)")
                                .arg(n)),
                  0)
            << "N" << n;
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE WHERE TITCO IS NULL OR TRIM(TITCO) = '' OR "
                                       "(TIPO = 'A' AND (D_C IS NULL OR GRUPO IS NULL))")),
              0);

    // debits equal credits per entity and day (so also per month and per closing step)
    EXPECT_TRUE(selectRows(db, QStringLiteral("SELECT UG, DATAE, IE FROM CONDIA_TCE GROUP BY UG, DATAE, IE "
                                              "HAVING SUM(DEBIT) <> SUM(CREDI)"))
                    .isEmpty());
    // the budget and compensated systems close on themselves
    EXPECT_TRUE(selectRows(db, QStringLiteral("SELECT C.UG, P.GRUPO FROM CONDIA_TCE C JOIN CONPLA_TCE P ON P.BALCO = C.BALCO "
                                              "WHERE P.GRUPO IN ('O', 'C') GROUP BY C.UG, P.GRUPO "
                                              "HAVING SUM(C.DEBIT) <> SUM(C.CREDI)"))
                    .isEmpty());
    // after the final closing no revenue, expense or budget account keeps a balance
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT UG, BALCO FROM CONDIA_TCE WHERE BALCO LIKE '3%' OR "
                                       "BALCO LIKE '4%' OR BALCO LIKE '5%' OR BALCO LIKE '6%' OR BALCO LIKE '19%' OR "
                                       "BALCO LIKE '29%' GROUP BY UG, BALCO HAVING SUM(DEBIT) <> SUM(CREDI)) X WHERE "
                                       "X.BALCO NOT LIKE '_95%'")),
              0);
    // opening balances are dated 1 January; closing entries 32 to 34 on 31 December only
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DATAE = '2026-01-01'")), 0);
    for (int ie : {32, 33, 34})
        EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = %1 AND DATAE = '2026-12-31'").arg(ie)), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE >= 32 AND DATAE <> '2026-12-31'")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DATAE < '2026-01-01' OR DATAE > '2026-12-31'")), 0);

    // every bank account moves on its own court account, and extra-budgetary postings link
    // to their commitment or receipt
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM DESCON A WHERE NOT EXISTS (SELECT 1 FROM CONDIA_TCE TC WHERE "
                                       "TC.CONTA = A.CONTA AND TC.BALCO = A.BALCO_TCE AND TC.IE NOT IN ('33','34'))")),
              0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE A JOIN DESPES B ON B.PKEMP = A.PKEMP JOIN DESDIS C "
                                       "ON C.FICHA = B.FICHA WHERE A.EXTRA = 'S' AND C.BALCO_TCE = A.BALCO")),
              0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE A JOIN RECEIT B ON B.NLANC = A.RECEIT JOIN RECDIS C "
                                       "ON C.FICHA = B.FICHA WHERE C.EXTRA = 'S' AND C.BALCO_TCE = A.BALCO")),
              0);
}

// RECEITA_NIVEL spreads every budget revenue line over seven levels of the revenue table and
// gives what each line received in the period.
TEST(DemoDatabase, RevenueLevelsComeFromTheRevenueTable)
{
    fb::Attachment &db = sharedDemo().attachment;
    const auto rows = selectRows(db, QStringLiteral("SELECT R.FICHA, R.N1, R.N2, R.N3, R.N4, R.N5, R.N6, R.N7, R.ORCADA_ATUAL, "
                                                    "R.MES FROM RECEITA_NIVEL('01.01.2026', '31.03.2026') R"));
    EXPECT_EQ(rows.size(), count(db, QStringLiteral("SELECT COUNT(*) FROM RECDIS WHERE EXTRA = 'N'")));
    int deeper6 = 0, deeper7 = 0;
    for (const QVariantList &row : rows) {
        for (int level = 1; level <= 7; ++level) {
            const QString code = row.at(level).toString();
            ASSERT_EQ(code.size(), 13) << code.toStdString();
            EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM RECTAB WHERE CODRE = :C"), {{QStringLiteral("C"), code}}), 1)
                << code.toStdString();
        }
        deeper6 += row.at(6) != row.at(5);
        deeper7 += row.at(7) != row.at(6);
        EXPECT_NE(row.at(8).toString(), QStringLiteral("0.00"));
    }
    EXPECT_GT(deeper6, 0);
    EXPECT_GT(deeper7, 0);
    EXPECT_EQ(cents(db, QStringLiteral("SELECT SUM(R.MES) FROM RECEITA_NIVEL('01.01.2026', '31.03.2026') R")),
              cents(db, QStringLiteral("SELECT SUM(A.VAREC) FROM RECEIT A JOIN RECDIS B ON B.FICHA = A.FICHA WHERE "
                                       "B.EXTRA = 'N' AND A.DTREC BETWEEN '2026-01-01' AND '2026-03-31'")));
    // the call the revenue balance makes: the end date given as text
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM RECEITA_NIVEL('01.01.' || (SELECT MEXER FROM CADCLI), :DIA) R "
                                       "INNER JOIN RECDIS A ON A.FICHA = R.FICHA INNER JOIN RECTAB B ON B.CODRE = R.N5"),
                    {{QStringLiteral("DIA"), QStringLiteral("28.02.2026")}}),
              0);
}

// The same seed gives the same database, row for row; another seed another one.
TEST(DemoDatabase, SeedDecidesTheDatabase)
{
    const QByteArray first = databaseDigest(sharedDemo().attachment);
    DemoInstallation again(2026);
    EXPECT_EQ(databaseDigest(again.attachment), first);
    EXPECT_EQ(again.summary.registros, sharedDemo().summary.registros);
    DemoInstallation other(7);
    EXPECT_NE(databaseDigest(other.attachment), first);
}

// Even the smallest demo holds every case the court's files tell apart.
TEST(DemoDatabase, HoldsEveryCaseTheFilesDistinguish)
{
    fb::Attachment &db = sharedDemo().attachment;
    const struct
    {
        const char *what, *sql;
        qint64 atLeast;
    } cases[] = {
        {"origins of appropriation changes 0 to 6",
         "SELECT COUNT(DISTINCT IE) FROM DESALD WHERE IE BETWEEN 0 AND 6", 7},
        {"changes on lines of each credit kind",
         "SELECT COUNT(DISTINCT B.ESPECIAL) FROM DESALD A JOIN DESDIS B ON B.FICHA = A.FICHA", 3},
        {"reductions", "SELECT COUNT(*) FROM DESALD WHERE VALOR < 0", 1},
        {"a decree without its law", "SELECT COUNT(*) FROM CADDECRETO WHERE LEI IS NULL AND DTLEI IS NULL", 1},
        {"commitment types counted by the expense check",
         "SELECT COUNT(DISTINCT TPEM) FROM DESPES D JOIN DESDIS L ON L.FICHA = D.FICHA WHERE L.EXTRA = 'N' "
         "AND D.VADEM > 0 AND TPEM IN ('OR','GL','ES','AD')", 4},
        {"annulments of commitments",
         "SELECT COUNT(*) FROM DESPES D JOIN DESDIS L ON L.FICHA = D.FICHA WHERE L.EXTRA = 'N' AND D.VADEM < 0 "
         "AND D.PKEMPA IS NOT NULL", 1},
        {"single liquidations and parcels", "SELECT COUNT(DISTINCT SIGN(NUMSUB)) FROM VIEWLIQ", 2},
        {"annulled liquidations", "SELECT COUNT(*) FROM VIEWLIQ WHERE VADEM < 0", 1},
        {"reversed payments", "SELECT COUNT(*) FROM VIEWVAPAG WHERE VAPAG < 0", 1},
        {"remaining payables liquidated in the previous year and in this one",
         "SELECT COUNT(DISTINCT EXTRACT(YEAR FROM A.DATAE)) FROM VIEWLIQ A JOIN DESDIS C ON C.FICHA = A.FICHA "
         "WHERE C.EXTRA = 'S' AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'", 2},
        {"payments of remaining payables",
         "SELECT COUNT(*) FROM VIEWVAPAG A JOIN DESDIS C ON C.FICHA = A.FICHA WHERE C.EXTRA = 'S' "
         "AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211' AND EXTRACT(YEAR FROM A.DTPAG) = 2026", 1},
        {"refunds of revenue", "SELECT COUNT(*) FROM RECEIT WHERE VAREC < 0", 1},
        {"extra-budgetary receipts", "SELECT COUNT(*) FROM RECEIT A JOIN RECDIS B ON B.FICHA = A.FICHA WHERE B.EXTRA = 'S'", 1},
        {"histories longer than the files keep", "SELECT COUNT(*) FROM DESPES WHERE CHAR_LENGTH(PRODU) > 255", 1},
        {"a history too short", "SELECT COUNT(*) FROM DESPES WHERE CHAR_LENGTH(PRODU) < 10", 1},
        {"commitments on budget lines with and without sub-element",
         "SELECT COUNT(DISTINCT CASE WHEN L.DESDOBRO = '00' THEN 0 ELSE 1 END) FROM DESPES D "
         "JOIN DESDIS L ON L.FICHA = D.FICHA WHERE L.EXTRA = 'N'", 2},
        {"entities", "SELECT COUNT(DISTINCT TIPO) FROM TABEMPRESA", 3},
        {"bank accounts of each kind",
         "SELECT COUNT(DISTINCT CASE WHEN SUBSTRING(BALCO FROM 1 FOR 4) = '3111' THEN '1' WHEN TIPO = 'CM' THEN '2' "
         "ELSE '9' END) FROM DESCON", 3},
    };
    for (const auto &c : cases)
        EXPECT_GE(count(db, QString::fromLatin1(c.sql)), c.atLeast) << c.what;
}

// Creditors carry valid CPF and CNPJ numbers, except the few defects the court's creditor
// file must report.
TEST(DemoDatabase, CreditorsAreValidButForTheirDefects)
{
    fb::Attachment &db = sharedDemo().attachment;
    int withoutDocument = 0, invalid = 0, shortName = 0, withoutAddress = 0;
    const auto rows = selectRows(db, QStringLiteral("SELECT CODTIP, INSMF, NOME, ENDER FROM DESFOR"));
    ASSERT_GT(rows.size(), 50);
    for (const QVariantList &row : rows) {
        const QString document = row.at(1).toString();
        if (row.at(1).isNull())
            ++withoutDocument;
        else if (row.at(0).toString() == QLatin1String("01") ? !cnpjValido(document) : !cpfValido(document))
            ++invalid;
        shortName += row.at(2).toString().size() < 10;
        withoutAddress += row.at(3).isNull();
    }
    EXPECT_EQ(withoutDocument, 1);
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(shortName, 1);
    EXPECT_EQ(withoutAddress, 1);
    // all four have commitments from January on, so every month's creditor file reports them
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(DISTINCT A.CODIF) FROM DESFOR A JOIN DESPES D ON D.CODIF = A.CODIF "
                                       "WHERE EXTRACT(MONTH FROM D.DATAE) = 1 AND EXTRACT(YEAR FROM D.DATAE) = 2026 AND "
                                       "(A.INSMF IS NULL OR CHAR_LENGTH(A.NOME) < 10 OR A.ENDER IS NULL OR A.NOME = "
                                       "'COMERCIAL NORTE LTDA')")),
              4);
}

} // namespace
