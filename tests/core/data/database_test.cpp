/*
 * Exercises sigap::Database against a temporary installation built by TempInstallation: how the
 * database location is composed from the ini settings and the exercise year, when that location is
 * read again, how failures come out as fb::Error while the same object stays usable, and how Work
 * and OutsideWork decide which transaction a statement runs in. The fixture keeps a connection of
 * its own, and the tests use it to commit changes that the data module must or must not see,
 * depending on the transaction in force. The last test checks that guardConflicts turns a clash
 * with a concurrent update into a ConflictError with a Portuguese message.
 */
#include "data/database.h"
#include "support/testinstallation.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sigap;
using sigap::test::TempInstallation;

TEST(Database, CreationReadsTheExercise)
{
    // The argument is the exercise year. The database handed back is already connected, as the
    // first assertion checks.
    TempInstallation inst(QStringLiteral("2009"));
    auto db = inst.database();
    EXPECT_TRUE(db->isConnected());
    EXPECT_EQ(db->anoExercicio(), QStringLiteral("2009"));
    // The location is the folder from the ini "B" entry followed by the file name with the year
    // appended, so year 2009 gives ZELT2009.FDB inside ARQ2009, joined with backslashes.
    EXPECT_EQ(db->composeLocation(), PEGA_CAMINHO(inst.ini(), QStringLiteral("B")) + QStringLiteral("ZELT2009.FDB"));
    EXPECT_TRUE(db->composeLocation().endsWith(QLatin1String("ARQ2009\\ZELT2009.FDB"))) << db->composeLocation().toStdString();
    // The driver gets the fixture's real file path, not the backslash form composed above.
    EXPECT_EQ(db->driverLocation(), inst.dbPath());

    // Parameters are bound by the map keys, written without the leading colon. The accented name
    // checks that non-ASCII text survives the write and the read back.
    db->execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = :NOME WHERE EMPRESA = :E"),
                {{QStringLiteral("NOME"), QStringLiteral("CÂMARA MUNICIPAL")}, {QStringLiteral("E"), 1}});
    // Result keys come back in upper case, even for the lower-case alias "nome", and the lookups
    // below depend on that.
    const QList<QVariantMap> rows = db->rows(QStringLiteral("select mexer, clnt1 as nome, empresa from cadcli"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("MEXER")), QVariant(QStringLiteral("2009")));
    EXPECT_EQ(rows[0].value(QStringLiteral("NOME")), QVariant(QStringLiteral("CÂMARA MUNICIPAL")));
    EXPECT_EQ(rows[0].value(QStringLiteral("EMPRESA")), QVariant(1));

    // Rows inserted by the fixture's own connection are seen by the data module's.
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}, {QStringLiteral("NOME"), QStringLiteral("FUNDO")}});
    QStringList names;
    // select calls the lambda once per row with a cursor. Getting only FUNDO back shows the
    // module's connection sees the fixture's commit, and that no other TABEMPRESA row has EMPRESA
    // of 1 or more.
    db->select(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA >= :E ORDER BY EMPRESA"),
               {{QStringLiteral("E"), 1}}, [&](const fb::Cursor &c) { names << c.text(QStringLiteral("NOME")); });
    EXPECT_EQ(names, QStringList{QStringLiteral("FUNDO")});
}

TEST(Database, LocationComposedBeforeEveryConnect)
{
    TempInstallation inst(QStringLiteral("2009"));
    // A second exercise beside the first: the same database with another MEXER.
    const QString other = inst.root() + QStringLiteral("/base/ARQ2010/ZELT2010.FDB");
    // The fixture's connection is closed before the file is copied, so the copy is made with no
    // attachment open on it.
    inst.attachment().close();
    ASSERT_TRUE(QDir().mkpath(inst.root() + QStringLiteral("/base/ARQ2010")));
    ASSERT_TRUE(QFile::copy(inst.dbPath(), other));
    // The copy gets MEXER 2010, so reading MEXER tells which file a connection is on.
    fb::Attachment::open(other).execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2010'"));

    Database db(inst.ini());
    // create() composes the location from the ini as it stands now and connects.
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2009"));

    // Changing the ini does not move an open connection. Only disconnect() followed by create()
    // composes the location again.
    inst.setIni(QStringLiteral("Ano"), QStringLiteral("2010"));
    db.connect(); // already connected: stays on 2009
    EXPECT_EQ(db.rows(QStringLiteral("select mexer from cadcli")).value(0).value(QStringLiteral("MEXER")),
              QVariant(QStringLiteral("2009")));
    db.disconnect();
    EXPECT_FALSE(db.isConnected());
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2010"));
    // After the reconnect the driver points at the copied 2010 file.
    EXPECT_EQ(db.driverLocation(), other);
}

TEST(Database, MissingDatabaseIsAnErrorAndTheModuleStaysUsable)
{
    TempInstallation inst(QStringLiteral("2009"));
    // With an empty year the suffix is dropped from both names: folder ARQ and file ZELT.FDB.
    inst.setIni(QStringLiteral("Ano"), QString());
    Database db(inst.ini());
    EXPECT_EQ(db.composeLocation(), PEGA_CAMINHO(inst.ini(), QStringLiteral("B")) + QStringLiteral("ZELT.FDB"));
    EXPECT_TRUE(db.composeLocation().endsWith(QLatin1String("ARQ\\ZELT.FDB"))) << db.composeLocation().toStdString();
    try {
        // Opening a file that does not exist throws fb::Error, and its message names the file.
        db.create();
        FAIL() << "opened a database that does not exist";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("ZELT.FDB"))) << e.what();
    }
    // After the failure the module is disconnected and has no year, so queries throw instead of
    // running.
    EXPECT_FALSE(db.isConnected());
    EXPECT_TRUE(db.anoExercicio().isEmpty());
    EXPECT_THROW(db.rows(QStringLiteral("select mexer from cadcli")), fb::Error);

    inst.setIni(QStringLiteral("Ano"), QStringLiteral("2009"));
    // The same object connects once the year is set again, so nothing needs to be reset after a
    // failed create().
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2009"));

    // A bad statement fails with the engine's words and leaves the connection working.
    try {
        db.execute(QStringLiteral("UPDATE TABELA_QUE_NAO_EXISTE SET X = 1"));
        FAIL() << "ran a statement on a missing table";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("TABELA_QUE_NAO_EXISTE"))) << e.what();
    }
    // count(*) comes back as qlonglong, which is why the expected value has that type. A result at
    // all shows the connection still works after the statement error.
    EXPECT_EQ(db.rows(QStringLiteral("select count(*) as n from cadcli")).value(0).value(QStringLiteral("N")),
              QVariant(qlonglong(1)));
}

TEST(Database, ServerLocationsPassUnchanged)
{
    TempInstallation inst(QStringLiteral("2009"));
    inst.setIni(QStringLiteral("Servidor"), QStringLiteral("dbsrv"));
    inst.setIni(QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
    inst.setIni(QStringLiteral("Caminho_Base_Dados"), QStringLiteral("/dados/Zelt_8/"));
    Database db(inst.ini());
    // With a server set, the location is server, a colon, and then the base path taken as written,
    // followed by ARQ2009/ZELT2009.FDB with forward slashes.
    EXPECT_EQ(db.composeLocation(), QStringLiteral("dbsrv:/dados/Zelt_8/ARQ2009/ZELT2009.FDB"));
    // Server locations reach the driver without being changed.
    EXPECT_EQ(db.driverLocation(), db.composeLocation());
}

namespace {

// A snapshot transaction that may write.
fb::TransactionOptions writableSnapshot()
{
    // Default options are the ones the refusal test below treats as writing.
    fb::TransactionOptions options;
    // Only the isolation changes, so the work keeps the default write access.
    options.isolation = fb::TransactionOptions::Isolation::Snapshot;
    return options;
}

// Runs on the module's connection, so the names reflect whichever transaction is current there.
QStringList empresas(sigap::Database &db)
{
    QStringList names;
    for (const QVariantMap &row : db.rows(QStringLiteral("SELECT NOME FROM TABEMPRESA ORDER BY EMPRESA")))
        names << row.value(QStringLiteral("NOME")).toString();
    return names;
}

} // namespace

// A unit of work: every statement of the data module runs in it and sees one state; without
// commit() everything it changed is rolled back; a Work inside another joins it, and statements
// outside a work (OutsideWork) run on their own.
TEST(Database, AUnitOfWorkSeesOneStateAndKeepsNothingUnlessCommitted)
{
    sigap::test::TempInstallation inst;
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("NOME"), QStringLiteral("A")}});
    auto db = inst.database();
    {
        // The snapshot is taken when the work begins, so later commits by other connections stay
        // invisible inside it.
        sigap::Database::Work work(*db, writableSnapshot());
        // The fixture commits B on its own connection, after the snapshot was taken.
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}, {QStringLiteral("NOME"), QStringLiteral("B")}});
        EXPECT_EQ(empresas(*db), QStringList{QStringLiteral("A")}); // committed after the work began
        // C is written inside the work but not committed.
        db->execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'C')"));
        {
            sigap::Database::Work inner(*db, sigap::fb::TransactionOptions());
            // Default options ask for no more than the outer snapshot, so the inner work joins it
            // rather than starting its own transaction.
            EXPECT_TRUE(inner.joined());
            db->execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (4, 'D')"));
            inner.commit(); // the outer work decides
        }
        // The work sees its own C and D, but not B, which was committed by another connection
        // after the work began.
        EXPECT_EQ(empresas(*db), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
        {
            sigap::Database::OutsideWork outside(*db);
            // Outside the work, statements see the committed B, but not the uncommitted C and D.
            EXPECT_EQ(empresas(*db), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        }
    }
    // The outer work ended without commit(), so C and D are gone even though the inner work
    // committed.
    EXPECT_EQ(empresas(*db), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    {
        sigap::Database::Work work(*db, sigap::fb::TransactionOptions());
        db->execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (5, 'E')"));
        // A work that is not joined keeps its changes when committed.
        work.commit();
    }
    EXPECT_EQ(empresas(*db).last(), QStringLiteral("E"));

    // A work that would write or reserve more than the one it joins is refused.
    sigap::Database::Work reading(*db, sigap::fb::TransactionOptions::readSnapshot());
    sigap::fb::TransactionOptions writing;
    // Default options would write, which the read-only work it joins does not allow.
    EXPECT_THROW({ sigap::Database::Work w(*db, writing); }, sigap::fb::Error);
    sigap::fb::TransactionOptions reserving = sigap::fb::TransactionOptions::readSnapshot();
    // Reserving a table for writing is also more than a plain read snapshot allows, even though
    // the options are otherwise read-only.
    reserving.protectedWrite = QStringList{QStringLiteral("TABEMPRESA")};
    EXPECT_THROW({ sigap::Database::Work w(*db, reserving); }, sigap::fb::Error);
}

// A change that collides with another user's is recognised by the driver's code and told in
// Portuguese: which operation, that nothing was changed, to try again; the driver's own text
// only as a detail after that.
TEST(Database, AConflictWithAnotherUserIsToldInPortuguese)
{
    sigap::test::TempInstallation inst;
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("NOME"), QStringLiteral("A")}});
    auto db = inst.database();
    // The snapshot starts here, before the fixture changes the row.
    sigap::Database::Work work(*db, writableSnapshot());
    EXPECT_EQ(empresas(*db), QStringList{QStringLiteral("A")});
    // The fixture commits a change to the same row that the work will update, so the update below
    // clashes.
    inst.exec(QStringLiteral("UPDATE TABEMPRESA SET NOME='OUTRO USUARIO' WHERE EMPRESA=1"));
    try {
        // guardConflicts runs the lambda and throws a ConflictError that names the operation when
        // the driver reports a conflict.
        sigap::guardConflicts(QStringLiteral("a gravação da entidade 1"), [&] {
            db->execute(QStringLiteral("UPDATE TABEMPRESA SET NOME='EU' WHERE EMPRESA=1"));
        });
        FAIL() << "the update over another user's committed change went through";
    } catch (const sigap::fb::ConflictError &e) {
        // The Portuguese text names the operation, says nothing changed and asks to try again; the
        // driver's own text follows after "Detalhe".
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "Não foi possível concluir a gravação da entidade 1 porque outro usuário está alterando os mesmos "
            "dados neste momento. Nada foi alterado; tente novamente em instantes.\n(Detalhe do banco de dados: ")))
            << e.what();
        EXPECT_FALSE(e.detail().isEmpty());
        // The driver's codes are kept, and isConflict recognises them.
        EXPECT_TRUE(sigap::fb::isConflict(e.codes()));
        // A name given by an inner step stays.
        EXPECT_EQ(e.during(QStringLiteral("outra coisa")).operation(), QStringLiteral("a gravação da entidade 1"));
    }
    EXPECT_FALSE(sigap::fb::isConflict({335544569L})); // a statement error is not a conflict
}
