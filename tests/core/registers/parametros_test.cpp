// The court's codes of entities and budget units: what is read, what a change writes, and a
// confirmation that fails on one row writing nothing at all.
#include "registers/parametros.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

using namespace sigap;
using sigap::test::TempInstallation;

namespace {

// Each test gets a fresh temporary installation with three entities, one of them (entity 2)
// without CODAUDESP or CGC, and three units, one of them with PODER 99.
class Parametros : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 101}, {"CGC", "12.345.678/0001-90"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "CÂMARA"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 3}, {"NOME", "FUNDO"}, {"CODAUDESP", 5}, {"CGC", "98765432000110"}});
        // Units are inserted out of PODER order, and the tests expect the table to list "01"
        // first. Both kept units share ORGAO "001", so only PODER tells them apart.
        inst.insert("TABORGAO", {{"PODER", "02"}, {"ORGAO", "001"}, {"NOME", "GABINETE"}, {"CODAUDESP", 5}});
        inst.insert("TABORGAO", {{"PODER", "01"}, {"ORGAO", "001"}, {"NOME", "CÂMARA"}, {"CODAUDESP", 1}});
        inst.insert("TABORGAO", {{"PODER", "99"}, {"ORGAO", "999"}, {"NOME", "RESERVA"}, {"CODAUDESP", 99}});
    }

    // The database is opened on first use, after SetUp's inserts. That one connection is reused,
    // so loads, applies and checks see the same data.
    Database &db()
    {
        if (!m_db)
            m_db = inst.database();
        return *m_db;
    }

    // "EMPRESA:CODAUDESP:CGC" per row, null as "-".
    QString stored(const QString &sql)
    {
        QStringList out;
        // A QVariantMap orders its values by key, so the aliases A, B and C fix the column order
        // of each row.
        for (const QVariantMap &r : db().rows(sql)) {
            QStringList cells;
            for (const QVariant &v : r.values())
                cells << (v.isNull() ? QStringLiteral("-") : v.toString().trimmed());
            out << cells.join(':');
        }
        return out.join(' ');
    }
    QString entities() { return stored("SELECT EMPRESA AS A, CODAUDESP AS B, CGC AS C FROM TABEMPRESA ORDER BY EMPRESA"); }

    TempInstallation inst;
    std::unique_ptr<Database> m_db;
};

// Looks a column up by its field name, so the tests do not depend on the column order.
int column(const ParameterTable &t, const char *field)
{
    return t.columnIndex(QString::fromLatin1(field));
}

} // namespace

TEST_F(Parametros, EntitiesShowTheirCodesAndWriteWhatWasTyped)
{
    ParameterTable t = ParameterTable::entidades();
    t.load(db());
    ASSERT_EQ(t.rowCount(), 3);
    const int code = column(t, "CODAUDESP"), cgc = column(t, "CGC");
    // Entity numbers and codes show zero-padded to three digits: 1 becomes "001" and 5 becomes
    // "005", while a null code shows as empty text.
    EXPECT_EQ(t.displayText(0, column(t, "EMPRESA")), "001");
    EXPECT_EQ(t.displayText(0, code), "101");
    EXPECT_EQ(t.displayText(1, code), "");
    EXPECT_EQ(t.displayText(2, code), "005");
    EXPECT_EQ(t.displayText(1, column(t, "NOME")), QString::fromUtf8("CÂMARA"));

    // Only digits make a code; a refused value changes nothing.
    for (const char *bad : {"12a", "-1", "1 2", "1234567890"}) {
        // A letter, a sign, an inner blank and ten digits are each refused.
        EXPECT_FALSE(t.setText(1, code, bad)) << bad;
    }
    EXPECT_EQ(t.pendingCount(), 0);

    EXPECT_TRUE(t.setText(0, code, "  "));                  // cleared: null
    EXPECT_TRUE(t.setText(1, code, "7"));
    EXPECT_TRUE(t.setText(1, cgc, "11.222.333/0001-44"));  // stored with its punctuation
    EXPECT_TRUE(t.setText(2, cgc, "  .   .   /    -  "));  // a mask with nothing typed: null
    // Four edits touch three rows and pendingCount is 3, so changes are counted per row, not per
    // cell.
    EXPECT_EQ(t.pendingCount(), 3);
    // apply returns how many rows failed, and a fully written confirmation clears the pending
    // changes.
    EXPECT_EQ(t.apply(db()), 0);
    EXPECT_EQ(t.pendingCount(), 0);
    // Entity 1 lost its code, entity 2 got both values, and entity 3 lost its CGC but kept code 5.
    EXPECT_EQ(entities(), "1:-:12.345.678/0001-90 2:7:11.222.333/0001-44 3:5:-");

    // Typed text is a value, never part of the statement.
    EXPECT_TRUE(t.setText(1, cgc, "01'--"));
    EXPECT_EQ(t.apply(db()), 0);
    EXPECT_EQ(entities(), "1:-:12.345.678/0001-90 2:7:01'-- 3:5:-");

    // Confirming without any change succeeds and writes nothing.
    t.load(db());
    EXPECT_EQ(t.apply(db()), 0);
    EXPECT_EQ(entities(), "1:-:12.345.678/0001-90 2:7:01'-- 3:5:-");
}

TEST_F(Parametros, ReloadingDropsWhatWasNotWritten)
{
    ParameterTable t = ParameterTable::entidades();
    t.load(db());
    t.setText(2, column(t, "CGC"), "11.222.333/0001-44");
    t.setText(2, column(t, "CODAUDESP"), "");
    // The second load discards both unapplied edits to row 2 and shows the stored CGC and code
    // again.
    t.load(db());
    EXPECT_EQ(t.pendingCount(), 0);
    EXPECT_EQ(t.displayText(2, column(t, "CGC")), "98765432000110");
    EXPECT_EQ(t.displayText(2, column(t, "CODAUDESP")), "005");
}

// One failed row undoes the whole confirmation, and every change stays pending for another try.
TEST_F(Parametros, AFailedRowWritesNothing)
{
    // Each case makes entity 3's update fail in a different way. A check constraint is added
    // before loading, or that row is deleted or updated after loading, so the loaded copy no
    // longer matches it.
    const struct
    {
        const char *name;
        const char *ddl;       // run before loading
        const char *afterLoad; // run after loading
        const char *failure;   // in the failure's text
    } cases[] = {
        {"rejected by the database", "ALTER TABLE TABEMPRESA ADD CONSTRAINT CK_TESTE CHECK (CODAUDESP < 900)", nullptr,
         "CK_TESTE"},
        {"row gone meanwhile", nullptr, "DELETE FROM TABEMPRESA WHERE EMPRESA = 3", "não encontrado"},
        {"changed by another user meanwhile", nullptr, "UPDATE TABEMPRESA SET CODAUDESP = 7 WHERE EMPRESA = 3",
         "alterado por outro usuário"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh installation per case keeps one case's constraint or deleted row out of the
        // next.
        TempInstallation fresh;
        fresh.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 101}});
        fresh.insert("TABEMPRESA", {{"EMPRESA", 3}, {"NOME", "FUNDO"}, {"CODAUDESP", 5}});
        if (c.ddl)
            fresh.exec(c.ddl);
        auto database = fresh.database();
        ParameterTable t = ParameterTable::entidades();
        t.load(*database);
        if (c.afterLoad)
            fresh.exec(c.afterLoad);
        const int code = column(t, "CODAUDESP");
        // Entity 1 is cleared, which would succeed on its own. Entity 3 is set to 999, which
        // breaks the check (below 900) or meets a row that is gone or changed.
        ASSERT_TRUE(t.setText(0, code, ""));
        ASSERT_TRUE(t.setText(1, code, "999"));
        // One row failed, yet entity 1 still holds 101 below, so nothing was written, and both
        // edits stay pending.
        EXPECT_EQ(t.apply(*database), 1);
        ASSERT_EQ(t.failures().size(), 1);
        EXPECT_TRUE(t.failures()[0].contains("EMPRESA 3")) << t.failures()[0].toStdString();
        EXPECT_TRUE(t.failures()[0].contains(QString::fromUtf8(c.failure))) << t.failures()[0].toStdString();
        EXPECT_EQ(t.pendingCount(), 2);
        const auto first = database->rows("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1");
        EXPECT_EQ(first.first().value("CODAUDESP").toInt(), 101);
        if (c.afterLoad && QByteArray(c.afterLoad).startsWith("UPDATE")) { // the other user's value stays
            EXPECT_EQ(database->rows("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 3").first().value("CODAUDESP").toInt(), 7);
        }

        // Undoing the failing change lets the rest be written.
        ASSERT_TRUE(t.setText(1, code, "5"));
        // With entity 3 back at its loaded value 5, only entity 1's clearing remains, and the test
        // expects it to be written even where entity 3 was deleted or changed.
        EXPECT_EQ(t.apply(*database), 0);
        EXPECT_TRUE(database->rows("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").first().value("CODAUDESP").isNull());
    }
}

TEST_F(Parametros, UnitsWithoutOrgan99AndTheirIdentifiers)
{
    ParameterTable t = ParameterTable::unidades();
    t.load(db());
    // The unit with PODER 99 and ORGAO 999 is left out of the load.
    ASSERT_EQ(t.rowCount(), 2); // organ 99 is never shown
    const int poder = column(t, "PODER"), code = column(t, "CODAUDESP");
    EXPECT_EQ(t.displayText(0, poder), "01");
    EXPECT_EQ(t.displayText(0, column(t, "ORGAO")), "001");
    // Unit codes show with two digits: 1 becomes "01" and 5 becomes "05".
    EXPECT_EQ(t.displayText(0, code), "01");
    EXPECT_EQ(t.displayText(1, code), "05");

    // A unit is found by organ and unit together.
    t.setNull(1, code);
    // Row 0 (PODER 01) gets 12 and row 1 (PODER 02) is nulled. Since both have ORGAO 001, the
    // stored result shows each write matched PODER and ORGAO together.
    EXPECT_TRUE(t.setText(0, code, "12"));
    EXPECT_EQ(t.apply(db()), 0);
    EXPECT_EQ(stored("SELECT PODER AS A, ORGAO AS B, CODAUDESP AS C FROM TABORGAO ORDER BY PODER"),
              "01:001:12 02:001:- 99:999:99");
}
