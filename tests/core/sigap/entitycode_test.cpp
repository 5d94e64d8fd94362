// The court code of an entity, as every file and the trial balance read it.
#include "sigap/entitycode.h"

#include "data/database.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

namespace sigap {
namespace {

TEST(EntityCourtCode, ReadsTheEntitysCodeWhateverTheEntityIsWrittenAs)
{
    test::TempInstallation inst;
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("CODAUDESP"), 12}});
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}, {QStringLiteral("CODAUDESP"), QVariant()}});
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 10}, {QStringLiteral("CODAUDESP"), 7}});
    auto db = inst.database();

    const struct
    {
        const char *entidade;
        const char *code;
    } cases[] = {
        {"01", "12"}, // as the run names it
        {"1", "12"},  // as the trial balance names it
        {" 1 ", "12"},
        {"10", "7"},  // not read as "1" followed by something
        {"02", ""},   // a row without a code
        {"99", ""},   // no row at all
    };
    for (const auto &c : cases)
        EXPECT_EQ(entityCourtCode(*db, QString::fromUtf8(c.entidade)), QString::fromUtf8(c.code)) << c.entidade;
}

TEST(EntityCourtCode, MainEntityIsTheClientRecordsEntity)
{
    test::TempInstallation inst;
    auto db = inst.database();
    EXPECT_EQ(mainEntity(*db), QStringLiteral("1"));
    inst.exec(QStringLiteral("UPDATE CADCLI SET EMPRESA = NULL"));
    EXPECT_EQ(mainEntity(*db), QString());
    inst.exec(QStringLiteral("UPDATE CADCLI SET EMPRESA = 7"));
    EXPECT_EQ(mainEntity(*db), QStringLiteral("7"));
    inst.exec(QStringLiteral("DELETE FROM CADCLI"));
    EXPECT_EQ(mainEntity(*db), QString());
}

} // namespace
} // namespace sigap
