#include "support/testinstallation.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sigap;
using sigap::test::TempInstallation;

TEST(Database, CreationReadsTheExercise)
{
    TempInstallation inst(QStringLiteral("2009"));
    auto db = inst.database();
    EXPECT_TRUE(db->isConnected());
    EXPECT_EQ(db->anoExercicio(), QStringLiteral("2009"));
    EXPECT_EQ(db->composeLocation(), PEGA_CAMINHO(inst.ini(), QStringLiteral("B")) + QStringLiteral("ZELT2009.FDB"));
    EXPECT_TRUE(db->composeLocation().endsWith(QLatin1String("ARQ2009\\ZELT2009.FDB"))) << db->composeLocation().toStdString();
    EXPECT_EQ(db->driverLocation(), inst.dbPath());

    db->execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = :NOME WHERE EMPRESA = :E"),
                {{QStringLiteral("NOME"), QStringLiteral("CÂMARA MUNICIPAL")}, {QStringLiteral("E"), 1}});
    const QList<QVariantMap> rows = db->rows(QStringLiteral("select mexer, clnt1 as nome, empresa from cadcli"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("MEXER")), QVariant(QStringLiteral("2009")));
    EXPECT_EQ(rows[0].value(QStringLiteral("NOME")), QVariant(QStringLiteral("CÂMARA MUNICIPAL")));
    EXPECT_EQ(rows[0].value(QStringLiteral("EMPRESA")), QVariant(1));

    // Rows inserted by the fixture's own connection are seen by the data module's.
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}, {QStringLiteral("NOME"), QStringLiteral("FUNDO")}});
    QStringList names;
    db->select(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA >= :E ORDER BY EMPRESA"),
               {{QStringLiteral("E"), 1}}, [&](const fb::Cursor &c) { names << c.text(QStringLiteral("NOME")); });
    EXPECT_EQ(names, QStringList{QStringLiteral("FUNDO")});
}

TEST(Database, LocationComposedBeforeEveryConnect)
{
    TempInstallation inst(QStringLiteral("2009"));
    // A second exercise beside the first: the same database with another MEXER.
    const QString other = inst.root() + QStringLiteral("/base/ARQ2010/ZELT2010.FDB");
    inst.attachment().close();
    ASSERT_TRUE(QDir().mkpath(inst.root() + QStringLiteral("/base/ARQ2010")));
    ASSERT_TRUE(QFile::copy(inst.dbPath(), other));
    fb::Attachment::open(other).execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2010'"));

    Database db(inst.ini());
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2009"));

    inst.setIni(QStringLiteral("Ano"), QStringLiteral("2010"));
    db.connect(); // already connected: stays on 2009
    EXPECT_EQ(db.rows(QStringLiteral("select mexer from cadcli")).value(0).value(QStringLiteral("MEXER")),
              QVariant(QStringLiteral("2009")));
    db.disconnect();
    EXPECT_FALSE(db.isConnected());
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2010"));
    EXPECT_EQ(db.driverLocation(), other);
}

TEST(Database, MissingDatabaseIsAnErrorAndTheModuleStaysUsable)
{
    TempInstallation inst(QStringLiteral("2009"));
    inst.setIni(QStringLiteral("Ano"), QString());
    Database db(inst.ini());
    EXPECT_EQ(db.composeLocation(), PEGA_CAMINHO(inst.ini(), QStringLiteral("B")) + QStringLiteral("ZELT.FDB"));
    EXPECT_TRUE(db.composeLocation().endsWith(QLatin1String("ARQ\\ZELT.FDB"))) << db.composeLocation().toStdString();
    try {
        db.create();
        FAIL() << "opened a database that does not exist";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("ZELT.FDB"))) << e.what();
    }
    EXPECT_FALSE(db.isConnected());
    EXPECT_TRUE(db.anoExercicio().isEmpty());
    EXPECT_THROW(db.rows(QStringLiteral("select mexer from cadcli")), fb::Error);

    inst.setIni(QStringLiteral("Ano"), QStringLiteral("2009"));
    db.create();
    EXPECT_EQ(db.anoExercicio(), QStringLiteral("2009"));

    // A bad statement fails with the engine's words and leaves the connection working.
    try {
        db.execute(QStringLiteral("UPDATE TABELA_QUE_NAO_EXISTE SET X = 1"));
        FAIL() << "ran a statement on a missing table";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("TABELA_QUE_NAO_EXISTE"))) << e.what();
    }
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
    EXPECT_EQ(db.composeLocation(), QStringLiteral("dbsrv:/dados/Zelt_8/ARQ2009/ZELT2009.FDB"));
    EXPECT_EQ(db.driverLocation(), db.composeLocation());
}
