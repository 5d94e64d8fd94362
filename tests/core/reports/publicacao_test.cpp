// Publishing a report's PDF in TAB_TRANSP_WEB.
#include "reports/publicacao.h"

#include "support/testinstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::RecordingMessages;
using test::TempInstallation;

class PublicacaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.exec(QStringLiteral("UPDATE CADCLI SET EMPRESA = 1, TRANSP_WEB = 'S'"));
        db = inst.database();
    }

    // An exporter that writes the given bytes as the PDF and remembers where.
    PdfExporter writes(const QByteArray &bytes)
    {
        return [this, bytes](const QString &file) {
            exported << file;
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(bytes);
            return true;
        };
    }

    static Publicacao balancete(const QString &entidade, const QString &periodo = QStringLiteral("12-Dezembro"))
    {
        return {entidade, QStringLiteral("BAL_VERIFIC"), QStringLiteral("RELPRESTACAO"),
                QStringLiteral("-BALANCETE CONTA CONTABIL ISOLADO"), periodo};
    }

    QList<QVariantMap> stored()
    {
        return db->rows(QStringLiteral("SELECT CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, RELATORIO, CODIGOREL, "
                                       "PERIODO, PDF FROM TAB_TRANSP_WEB ORDER BY CODIGO"));
    }

    TempInstallation inst{QStringLiteral("2026")};
    std::unique_ptr<Database> db;
    RecordingMessages messages;
    QStringList exported;
};

// Asked once per publication; the second publication of the same report and period replaces
// the first one's PDF in the same row; no temporary file is left behind.
TEST_F(PublicacaoTest, PublishingTwiceLeavesOneRowWithTheLatestPdf)
{
    messages.answers = {true, true};
    EXPECT_TRUE(SALVA_WEB(*db, messages, balancete(QStringLiteral("2")), writes("%PDF-primeiro")));
    EXPECT_TRUE(SALVA_WEB(*db, messages, balancete(QStringLiteral("2")), writes("%PDF-segundo")));

    const QList<QVariantMap> rows = stored();
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap &r = rows.first();
    EXPECT_GT(r.value(QStringLiteral("CODIGO")).toInt(), 0); // numbered by the database
    EXPECT_EQ(r.value(QStringLiteral("EXERCICIO")).toString(), QStringLiteral("2026"));
    EXPECT_EQ(r.value(QStringLiteral("ENTIDADE")).toString(), QStringLiteral("2"));
    EXPECT_EQ(r.value(QStringLiteral("GRUPO")).toString(), QStringLiteral("PRESTACAO"));
    EXPECT_EQ(r.value(QStringLiteral("SUBGRUPO")).toString(), QStringLiteral("RELPRESTACAO"));
    EXPECT_EQ(r.value(QStringLiteral("RELATORIO")).toString(), QStringLiteral("-BALANCETE CONTA CONTABIL ISOLADO"));
    EXPECT_EQ(r.value(QStringLiteral("CODIGOREL")).toString(), QStringLiteral("BAL_VERIFIC"));
    EXPECT_EQ(r.value(QStringLiteral("PERIODO")).toString(), QStringLiteral("12-Dezembro"));
    EXPECT_EQ(r.value(QStringLiteral("PDF")).toByteArray(), QByteArray("%PDF-segundo"));

    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("PUBLICAR WEB ?"));
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"));

    ASSERT_EQ(exported.size(), 2);
    for (const QString &file : exported) {
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath())) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral("BAL_VERIFIC.PDF"))) << file.toStdString();
    }
}

// Another period is another row; a stored row without period is taken over by the next
// publication, which gives it its period.
TEST_F(PublicacaoTest, PeriodsKeepTheirRowsAndARowWithoutPeriodIsReplaced)
{
    EXPECT_TRUE(publicar(*db, messages, balancete(QStringLiteral("1"), QString()), writes("%PDF-sem-periodo")));
    EXPECT_TRUE(publicar(*db, messages, balancete(QStringLiteral("1"), QStringLiteral("11-Novembro")), writes("%PDF-nov")));
    EXPECT_TRUE(publicar(*db, messages, balancete(QStringLiteral("1"), QStringLiteral("12-Dezembro")), writes("%PDF-dez")));

    const QList<QVariantMap> rows = stored();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("PERIODO")).toString(), QStringLiteral("11-Novembro"));
    EXPECT_EQ(rows[0].value(QStringLiteral("PDF")).toByteArray(), QByteArray("%PDF-nov"));
    EXPECT_EQ(rows[1].value(QStringLiteral("PERIODO")).toString(), QStringLiteral("12-Dezembro"));
    EXPECT_TRUE(messages.shown.isEmpty()); // publicar() does not ask
}

// The joint and consolidated trial balances give no entity: they are stored under the main one.
TEST_F(PublicacaoTest, WithoutEntityTheMainEntityIsUsed)
{
    messages.answers = {true};
    Publicacao p = balancete(QString());
    p.codigoRel = QStringLiteral("BAL_VERIFIC_CONS");
    EXPECT_TRUE(SALVA_WEB(*db, messages, p, writes("%PDF-cons")));
    const QList<QVariantMap> rows = stored();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("ENTIDADE")).toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[0].value(QStringLiteral("CODIGOREL")).toString(), QStringLiteral("BAL_VERIFIC_CONS"));
}

// Publishing switched off: not even the question. Answered No, or nothing exported: nothing
// stored and nothing said.
TEST_F(PublicacaoTest, NothingIsAskedOrStoredWhenPublishingIsOffOrDeclined)
{
    for (const char *flag : {"N", ""}) {
        inst.exec(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = :F"),
                  {{QStringLiteral("F"), *flag ? QVariant(QString::fromLatin1(flag)) : QVariant()}});
        EXPECT_FALSE(PUBLICA_WEB_ATIVO(*db));
        EXPECT_FALSE(SALVA_WEB(*db, messages, balancete(QStringLiteral("1")), writes("%PDF")));
    }
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(exported.isEmpty());

    inst.exec(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = 'S'"));
    messages.answers = {false};
    EXPECT_FALSE(SALVA_WEB(*db, messages, balancete(QStringLiteral("1")), writes("%PDF")));
    EXPECT_TRUE(exported.isEmpty());

    EXPECT_TRUE(publicar(*db, messages, balancete(QStringLiteral("1")), [](const QString &) { return false; }));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(messages.shown.size(), 1); // the question only
}

// A database error while storing is shown, nothing is stored, and the temporary PDF is gone.
TEST_F(PublicacaoTest, StoringErrorIsShownAndLeavesNothingBehind)
{
    EXPECT_FALSE(publicar(*db, messages, balancete(QStringLiteral("123456")), writes("%PDF"))); // ENTIDADE holds 4
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("O seguinte erro ocorreu:"))) << messages.shown[0].text.toStdString();
    EXPECT_GT(messages.shown[0].text.size(), QStringLiteral("O seguinte erro ocorreu:").size());
    EXPECT_TRUE(stored().isEmpty());
    ASSERT_EQ(exported.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(exported[0]));
}

// A connection dropped under the program (an administrator or the server ended it): publishing
// counts as off, silently; no question, no export, no message.
TEST_F(PublicacaoTest, ADroppedConnectionCountsAsPublishingOff)
{
    ASSERT_TRUE(PUBLICA_WEB_ATIVO(*db));
    // The fixture's own attachment ends the data module's one.
    inst.exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    EXPECT_FALSE(PUBLICA_WEB_ATIVO(*db));
    EXPECT_FALSE(SALVA_WEB(*db, messages, balancete(QStringLiteral("1")), writes("%PDF")));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(exported.isEmpty());
}

} // namespace
} // namespace sigap
