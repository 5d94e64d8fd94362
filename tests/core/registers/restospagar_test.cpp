// Remaining payables: the list and its marks, the checks and the saving of a row, the bulk
// completion of sub-elements and the propagation to negative entries.
#include "registers/restospagar.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

using namespace sigap;
using sigap::test::RecordingMessages;
using sigap::test::TempInstallation;

namespace {

// Two remaining-payables lines (3211...) and an allocation of the year; units and categories
// of the year.
void baseFixture(TempInstallation &i)
{
    i.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321110000"}, {"CODLO", "020101"}});
    i.insert("DESDIS", {{"FICHA", 11}, {"EMPRESA", 1}, {"EXTRA", "N"}, {"BALCO", "331900000"}, {"CODLO", "020201"}});
    i.insert("DESDIS", {{"FICHA", 12}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321120000"}, {"CODLO", "020101"}});
    for (const char *codlo : {"020101", "020201", "030101"})
        i.insert("TABUNIDADE", {{"CODLO", codlo}, {"PODER", QString::fromLatin1(codlo).left(2)},
                                {"ORGAO", QString::fromLatin1(codlo).mid(2, 2)},
                                {"UNIDADE", QString::fromLatin1(codlo).mid(4, 2)}, {"NOME", "UNIDADE"}});
    for (const char *catec : {"3.3.90.39.99", "3.3.90.30.01"})
        i.insert("TABCATEC", {{"CATEC", catec}, {"NOME", "CATEGORIA"}});
    i.insert("DESFOR", {{"CODIF", 1}, {"NOME", "JOSÉ DA CONCEIÇÃO LTDA"}});
}

QVariantMap emp(int pkemp, int ficha, double vadem, const QVariant &codlo, const QVariant &catec, const QVariant &cfpro)
{
    return {{"PKEMP", pkemp}, {"NEMPG", 100 + pkemp}, {"FICHA", ficha}, {"CODIF", 1}, {"TPEM", "OR"},
            {"DATAE", QDateTime(QDate(2008, 6, 1), QTime(0, 0))}, {"VADEM", vadem}, {"CODLO_ANT", codlo},
            {"CATEC_ANT", catec}, {"CFPRO_ANT", cfpro}};
}

const QString kCfproOk = QStringLiteral("10.301.0010.2002.0000"); // 17 digits

QVariantMap row(fb::Attachment &att, const QString &sql, const fb::Params &params = {})
{
    fb::Transaction tr = att.begin();
    fb::Statement st(att, tr, sql);
    st.bindAll(params);
    fb::Cursor c = st.open();
    QVariantMap out;
    if (c.next())
        for (int k = 0; k < c.columnCount(); ++k)
            out.insert(c.columnName(k), c.value(k));
    return out;
}

QVariantMap despes(TempInstallation &i, int pkemp)
{
    return row(i.attachment(), "SELECT CODLO_ANT, CATEC_ANT, CFPRO_ANT, FRG, VINGRUPO, VINCODIGO FROM DESPES WHERE PKEMP=:P",
               {{"P", pkemp}});
}

int indexOf(const RestosPagar &restos, qint64 pkemp)
{
    for (int k = 0; k < restos.rows().size(); ++k)
        if (restos.rows()[k].PKEMP == pkemp)
            return k;
    return -1;
}

} // namespace

TEST(RestosPagar, ListHoldsRemainingPayablesOfZeroOrMoreWithTheirMarks)
{
    TempInstallation inst;
    baseFixture(inst);
    struct Case
    {
        int pkemp;
        QVariant codlo, catec, cfpro;
        bool erroCodlo, erroCatec, erroCfpro;
    };
    const QList<Case> cases = {
        {1, "020101", "3.3.90.39.99", kCfproOk, false, false, false},
        {2, "030101", "3.3.90.39.99", kCfproOk, true, false, false},  // unit with no allocation this year
        {3, QVariant(), "3.3.90.39.", kCfproOk, true, true, false},     // null unit; no sub-element
        {4, "01'--", QVariant(), "10.301.0010.2002.000", true, true, true}, // 16 digits
        {5, "020101", "3.3.90.39.9", QVariant(), false, true, true},
        {6, "020201", "3.3.90.30.01", "10/301-0010.2002.0001", false, false, false},
    };
    for (const Case &c : cases)
        inst.insert("DESPES", emp(c.pkemp, c.pkemp == 5 ? 12 : 10, c.pkemp == 6 ? 0.0 : 50.0, c.codlo, c.catec, c.cfpro));
    inst.insert("DESPES", emp(7, 10, -50.0, "020101", "3.3.90.39.99", kCfproOk)); // negative entry: not listed
    inst.insert("DESPES", emp(8, 11, 50.0, QVariant(), QVariant(), QVariant()));  // budget line of the year

    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.loadReference();
    restos.load();
    ASSERT_EQ(restos.rows().size(), cases.size());
    for (int k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const RestoPagar &r = restos.rows()[k];
        SCOPED_TRACE(c.pkemp);
        EXPECT_EQ(r.PKEMP, c.pkemp);
        EXPECT_EQ(r.NOME, QStringLiteral("JOSÉ DA CONCEIÇÃO LTDA"));
        EXPECT_EQ(r.CODLO_ANT.isNull(), c.codlo.isNull());
        EXPECT_EQ(restos.ERROCODLO(r), c.erroCodlo);
        EXPECT_EQ(RestosPagar::ERROCATEC(r), c.erroCatec);
        EXPECT_EQ(RestosPagar::ERROCFPRO(r), c.erroCfpro);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A value that cannot be an amount of money is told by the commitment's number and the row
// is left out, never listed as 0,00.
TEST(RestosPagar, UnreadableValueIsReportedNotShownAsZero)
{
    TempInstallation inst;
    baseFixture(inst);
    // The value a floating column, as in the accounting product's databases.
    inst.exec("ALTER TABLE DESPES ALTER COLUMN VADEM TO VADEM_NUMERICO");
    inst.exec("ALTER TABLE DESPES ADD VADEM DOUBLE PRECISION");
    inst.insert("DESPES", emp(1, 10, 50.0, "020101", "3.3.90.39.99", kCfproOk));
    inst.insert("DESPES", emp(2, 10, 1e300, "020101", "3.3.90.39.99", kCfproOk));
    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.loadReference();
    restos.load();
    ASSERT_EQ(restos.rows().size(), 1);
    EXPECT_EQ(restos.rows().first().PKEMP, 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().title, QStringLiteral("Atenção"));
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("N.º 102"))) << messages.shown.first().text.toStdString();
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("VADEM")));
}

TEST(RestosPagar, PostChecksUnitThenCategoryWithBoundValues)
{
    TempInstallation inst;
    baseFixture(inst);
    inst.insert("DESPES", emp(1, 10, 50.0, QVariant(), QVariant(), QVariant()));
    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.loadReference();
    restos.load();
    const QString unidade = QStringLiteral("Unidade orçamentária inválida para o atual exercício! Pressione F1 para consultar!");
    const QString categoria = QStringLiteral("Categoria inválida para o atual exercício! Pressione F2 para consultar!");

    struct Case
    {
        QString codlo, catec;
        QString message; // empty: saved
    };
    const QList<Case> cases = {
        {"01'--", "3.3.90.39.99", unidade},       // a quote is just part of a code that does not exist
        {"020101' OR '1'='1", "3.3.90.39.99", unidade},
        {QString(), "3.3.90.39.99", unidade},
        {"020101", "3.3.90.39.", categoria},
        {"020101", "3.3.90.39.99' OR ''='", categoria},
        {"030101", "3.3.90.30.01", QString()},    // in TABUNIDADE though no allocation uses it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codlo.toStdString() + " " + c.catec.toStdString());
        messages.shown.clear();
        RestoPagar values = restos.rows()[0];
        values.CODLO_ANT = c.codlo;
        values.CATEC_ANT = c.catec;
        values.CFPRO_ANT = kCfproOk;
        const bool saved = restos.post(0, values);
        EXPECT_EQ(saved, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.isEmpty());
            EXPECT_EQ(despes(inst, 1).value("CODLO_ANT").toString(), c.codlo);
            EXPECT_TRUE(restos.ERROCODLO(restos.rows()[0])); // saved, and still marked
        } else {
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
            EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
            EXPECT_EQ(messages.shown[0].text, c.message);
            EXPECT_TRUE(despes(inst, 1).value("CODLO_ANT").isNull()); // nothing written
            EXPECT_TRUE(restos.rows()[0].CODLO_ANT.isNull());
        }
    }
}

TEST(RestosPagar, SaveWritesDespesAndFrespaTogetherOrNothing)
{
    TempInstallation inst;
    baseFixture(inst);
    QVariantMap withFrespa = emp(1, 10, 50.0, "030101", "3.3.90.39.99", kCfproOk);
    withFrespa.insert("PKEMPR", 501);
    inst.insert("DESPES", withFrespa);
    inst.insert("DESPES", emp(2, 10, 60.0, "030101", "3.3.90.39.99", kCfproOk));
    inst.insert("FRESPA", {{"PKEMP", 501}, {"CODLO_ANT", "030101"}});
    inst.insert("FRESPA", {{"PKEMP", 502}, {"CODLO_ANT", "030101"}});
    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.loadReference();
    restos.load();

    // Every edited column goes to DESPES; the unit also to the FRESPA row the commitment names.
    RestoPagar values = restos.rows()[0];
    values.CODLO_ANT = "020101";
    values.CATEC_ANT = "3.3.90.30.01";
    values.CFPRO_ANT = "08.244.0002.2002.0001";
    values.FRG = "01";
    values.VINGRUPO = "001";
    values.VINCODIGO = "110";
    ASSERT_TRUE(restos.post(0, values));
    const QVariantMap saved = despes(inst, 1);
    EXPECT_EQ(saved.value("CODLO_ANT").toString(), "020101");
    EXPECT_EQ(saved.value("CATEC_ANT").toString(), "3.3.90.30.01");
    EXPECT_EQ(saved.value("CFPRO_ANT").toString(), "08.244.0002.2002.0001");
    EXPECT_EQ(saved.value("FRG").toString(), "01");
    EXPECT_EQ(saved.value("VINGRUPO").toString(), "001");
    EXPECT_EQ(saved.value("VINCODIGO").toString(), "110");
    EXPECT_EQ(row(inst.attachment(), "SELECT CODLO_ANT FROM FRESPA WHERE PKEMP=501").value("CODLO_ANT").toString(), "020101");
    EXPECT_EQ(row(inst.attachment(), "SELECT CODLO_ANT FROM FRESPA WHERE PKEMP=502").value("CODLO_ANT").toString(), "030101");
    EXPECT_FALSE(restos.ERROCODLO(restos.rows()[0]));

    // Without PKEMPR only DESPES changes.
    values = restos.rows()[1];
    values.CODLO_ANT = "020101";
    ASSERT_TRUE(restos.post(1, values));
    EXPECT_EQ(despes(inst, 2).value("CODLO_ANT").toString(), "020101");
    EXPECT_EQ(row(inst.attachment(), "SELECT CODLO_ANT FROM FRESPA WHERE PKEMP=502").value("CODLO_ANT").toString(), "030101");
    EXPECT_TRUE(messages.shown.isEmpty());

    // FRESPA rejects the unit: DESPES keeps its old values as well, and the user is told.
    inst.exec("CREATE EXCEPTION FRESPA_FECHADA 'FRESPA FECHADA'");
    inst.exec("CREATE TRIGGER FRESPA_BU FOR FRESPA BEFORE UPDATE AS BEGIN EXCEPTION FRESPA_FECHADA; END");
    values = restos.rows()[0];
    values.CODLO_ANT = "020201";
    values.FRG = "02";
    EXPECT_FALSE(restos.post(0, values));
    EXPECT_EQ(despes(inst, 1).value("CODLO_ANT").toString(), "020101");
    EXPECT_EQ(despes(inst, 1).value("FRG").toString(), "01");
    EXPECT_EQ(restos.rows()[0].CODLO_ANT, "020101");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith("Atenção: O seguinte erro ocorreu: \n\n"));
    EXPECT_TRUE(messages.shown[0].text.contains("FRESPA FECHADA"));
    EXPECT_TRUE(messages.shown[0].text.endsWith("\n\nOperação Cancelada !!!"));

    // A commitment removed meanwhile is a failure, not a save of nothing.
    messages.shown.clear();
    inst.exec("DELETE FROM DESPES WHERE PKEMP=2");
    values = restos.rows()[1];
    values.FRG = "03";
    EXPECT_FALSE(restos.post(1, values));
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST(RestosPagar, Corrigir99CompletesSubElementsWithoutValidation)
{
    TempInstallation inst;
    baseFixture(inst);
    QVariantMap semDesdobro = emp(1, 10, 50.0, "020101", "3.3.90.39.", kCfproOk);
    semDesdobro.insert("PKEMPR", 501);
    inst.insert("DESPES", semDesdobro);
    inst.insert("DESPES", emp(2, 10, 50.0, "01'--", QVariant(), kCfproOk)); // invalid unit: saved anyway
    inst.insert("DESPES", emp(3, 10, 50.0, "020101", "3.3.90.30.01", kCfproOk));
    inst.insert("DESPES", emp(4, 10, -50.0, "020101", "3.3.90.39.", kCfproOk)); // not in the list
    inst.insert("FRESPA", {{"PKEMP", 501}});
    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.loadReference();
    restos.load();

    // "No" changes nothing.
    messages.answers = {false};
    EXPECT_EQ(restos.corrigir99(true), -1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown[0].title, "Atenção");
    EXPECT_EQ(messages.shown[0].text,
              "Esta opção altera todos os empenhos de restos a pagar, completando com 99 os desdobros de elemento "
              "dos empenhos com problema de classificação do SIGAP. Deseja continuar?");
    EXPECT_EQ(despes(inst, 1).value("CATEC_ANT").toString(), "3.3.90.39.");

    messages.shown.clear();
    messages.answers = {true};
    EXPECT_EQ(restos.corrigir99(true), 2);
    EXPECT_EQ(messages.shown.size(), 1); // the question only: no validation message
    EXPECT_FALSE(restos.bulkRunning());
    const RestoPagar &r1 = restos.rows()[indexOf(restos, 1)];
    const RestoPagar &r2 = restos.rows()[indexOf(restos, 2)];
    EXPECT_EQ(r1.CATEC_ANT, "3.3.90.39.99");
    EXPECT_FALSE(RestosPagar::ERROCATEC(r1));
    EXPECT_EQ(r2.CATEC_ANT, "99");
    EXPECT_TRUE(RestosPagar::ERROCATEC(r2));
    EXPECT_EQ(despes(inst, 1).value("CATEC_ANT").toString(), "3.3.90.39.99");
    EXPECT_EQ(despes(inst, 2).value("CATEC_ANT").toString(), "99");
    EXPECT_EQ(despes(inst, 3).value("CATEC_ANT").toString(), "3.3.90.30.01");
    EXPECT_EQ(despes(inst, 4).value("CATEC_ANT").toString(), "3.3.90.39.");
    // The saved row updates its FRESPA row as a post in the window does.
    EXPECT_EQ(row(inst.attachment(), "SELECT CODLO_ANT FROM FRESPA WHERE PKEMP=501").value("CODLO_ANT").toString(), "020101");

    // A second run changes nothing: "99" has no element to complete.
    EXPECT_EQ(restos.corrigir99(false), 0);
    EXPECT_EQ(despes(inst, 2).value("CATEC_ANT").toString(), "99");
}

TEST(RestosPagar, Corrigir99CompletesOnlyAMissingCategoryOrOneEndingInADot)
{
    struct Case
    {
        QVariant catec;
        QString completed; // null: left alone
    };
    const QList<Case> cases = {
        {QVariant(), "99"},
        {"3.3.90.39.", "3.3.90.39.99"},
        {"3.3.90.39.9", QString()},   // eleven characters: not a category without its sub-element
        {"3.3.90.39", QString()},     // nine: an element without its dot
        {"99", QString()},            // what a missing category became
        {"3.3.90.39.99", QString()},
        {"", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.catec.toString().toStdString());
        const QString catec = c.catec.isNull() ? QString() : c.catec.toString();
        EXPECT_EQ(RestosPagar::completado99(catec), c.completed);
        EXPECT_EQ(RestosPagar::completado99(catec).isNull(), c.completed.isNull());
    }
}

// A row changed by another user after the list read it is not overwritten: the save reports
// it, writes nothing, and the list holds the row as it now is.
TEST(RestosPagar, ARowChangedMeanwhileIsNotOverwritten)
{
    TempInstallation inst;
    baseFixture(inst);
    inst.insert("DESPES", emp(1, 10, 50.0, "020101", "3.3.90.39.", kCfproOk));
    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.loadReference();
    restos.load();

    // Another user fixes the unit and commits, after the list was read.
    db->execute(QStringLiteral("UPDATE DESPES SET CODLO_ANT='030101' WHERE PKEMP=1"));

    RestoPagar values = restos.rows()[0];
    values.CATEC_ANT = "3.3.90.39.99";
    EXPECT_FALSE(restos.post(0, values));
    EXPECT_EQ(despes(inst, 1).value("CODLO_ANT").toString(), "030101");
    EXPECT_EQ(despes(inst, 1).value("CATEC_ANT").toString(), "3.3.90.39.");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("outro usuário alterou"))) << messages.shown[0].text.toStdString();
    EXPECT_EQ(restos.rows()[0].CODLO_ANT, "030101"); // read again
    EXPECT_EQ(restos.rows()[0].CATEC_ANT, "3.3.90.39.");

    // Saved over what is there now, the change goes through and keeps the other user's unit.
    values = restos.rows()[0];
    values.CATEC_ANT = "3.3.90.39.99";
    EXPECT_TRUE(restos.post(0, values));
    EXPECT_EQ(despes(inst, 1).value("CODLO_ANT").toString(), "030101");
    EXPECT_EQ(despes(inst, 1).value("CATEC_ANT").toString(), "3.3.90.39.99");

    // "Corrigir p/ 99" saves the same way: a row changed meanwhile stops it with nothing saved.
    inst.insert("DESPES", emp(2, 10, 50.0, "020101", QVariant(), kCfproOk));
    restos.load();
    db->execute(QStringLiteral("UPDATE DESPES SET CATEC_ANT='3.3.90.30.01' WHERE PKEMP=2"));
    messages.shown.clear();
    bool failed = false;
    EXPECT_EQ(restos.corrigir99(false, &failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(despes(inst, 2).value("CATEC_ANT").toString(), "3.3.90.30.01");
}

TEST(RestosPagar, ASavedCommitmentTakesItsNegativeEntriesAlong)
{
    TempInstallation inst;
    baseFixture(inst);
    inst.insert("DESDIS", {{"FICHA", 13}, {"EMPRESA", 1}, {"BALCO", "331900000"}, {"CODLO", "020201"}});
    inst.insert("DESPES", emp(1, 10, 50.0, "020101", "3.3.90.39.", kCfproOk));
    inst.insert("DESPES", emp(7, 10, 50.0, "020101", "3.3.90.39.", kCfproOk)); // not saved
    auto negative = [&](int pkemp, int ficha, const QVariant &pkempa) {
        QVariantMap m = emp(pkemp, ficha, -10.0, "OLD", "OLD", "OLD");
        m.insert("PKEMPA", pkempa);
        inst.insert("DESPES", m);
    };
    negative(2, 12, 1);           // takes the saved classification
    negative(3, 10, QVariant());  // names no commitment: left alone
    negative(4, 10, 7);           // its commitment was not saved: left alone
    negative(5, 13, 1);           // not a remaining payable
    QVariantMap zero = emp(6, 10, 0.0, "OLD", "OLD", "OLD");
    zero.insert("PKEMPA", 1);
    inst.insert("DESPES", zero);  // not negative

    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.loadReference();
    restos.load();
    RestoPagar values = restos.rows()[indexOf(restos, 1)];
    values.CATEC_ANT = "3.3.90.39.99";
    ASSERT_TRUE(restos.post(indexOf(restos, 1), values));
    const QVariantMap took = despes(inst, 2);
    EXPECT_EQ(took.value("CODLO_ANT").toString(), "020101");
    EXPECT_EQ(took.value("CATEC_ANT").toString(), "3.3.90.39.99");
    EXPECT_EQ(took.value("CFPRO_ANT").toString(), kCfproOk);
    for (int pkemp : {3, 4, 5, 6}) {
        const QVariantMap kept = despes(inst, pkemp);
        EXPECT_EQ(kept.value("CODLO_ANT").toString(), "OLD") << pkemp;
        EXPECT_EQ(kept.value("CATEC_ANT").toString(), "OLD") << pkemp;
        EXPECT_EQ(kept.value("CFPRO_ANT").toString(), "OLD") << pkemp;
    }
}

TEST(RestosPagar, SortByColumnIsAscendingAndStable)
{
    TempInstallation inst;
    baseFixture(inst);
    inst.insert("DESPES", emp(1, 10, 300.0, "030101", "B", kCfproOk));
    inst.insert("DESPES", emp(2, 10, 20.0, "020101", "A", kCfproOk));
    inst.insert("DESPES", emp(3, 10, 1000.0, "020101", "C", kCfproOk));
    auto db = inst.database();
    RecordingMessages messages;
    RestosPagar restos(*db, messages);
    restos.load();
    auto order = [&] {
        QList<qint64> keys;
        for (const RestoPagar &r : restos.rows())
            keys << r.PKEMP;
        return keys;
    };
    restos.sortBy("VADEM"); // by amount, not by its text
    EXPECT_EQ(order(), (QList<qint64>{2, 1, 3}));
    restos.sortBy("CODLO_ANT");
    EXPECT_EQ(order(), (QList<qint64>{2, 3, 1}));
    restos.sortBy("CODLO_ANT"); // a second click keeps the order
    EXPECT_EQ(order(), (QList<qint64>{2, 3, 1}));
}
