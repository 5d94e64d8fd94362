// Whatever the database holds, every file the run writes is well-formed XML with one element
// per line, and free texts reach the files without control characters.
#include "support/demofixture.h"

#include "base/win1252.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "generation/run.h"
#include "registers/vereadores.h"
#include "sigap/errorlog.h"
#include "support/testinstallation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace sigap {
namespace {

// Control characters, line breaks, markup, "]]>" and every byte 0x80-0x9F of the code page
// first (so that even a short column holds them), then accented text up to the width.
QString hostileText(int width)
{
    QByteArray high;
    for (int b = 0x80; b <= 0x9F; ++b)
        high.append(char(b));
    QString text = QStringLiteral("\x01\t\r\n]]>") + decode1252(high.constData(), int(high.size()))
        + QStringLiteral("\x1F\x7F<&>\"'\x0B\x0C\x1B") + QStringLiteral("AÇÃO   É\r\nFIM");
    while (text.size() < width)
        text += QStringLiteral(" TEXTO\tLONGO\r\n]]>") + QChar(0x81) + QChar(0x9D);
    return text.left(width);
}

struct TextColumn
{
    QString table, column;
    int width; // 0 for a text blob
};

// The free-text columns of the accounting tables (texts of 20 characters or more and text
// blobs), leaving out the few that are codes joined on.
QList<TextColumn> freeTextColumns(fb::Attachment &attachment)
{
    const QList<QVariantList> rows = test::selectRows(attachment, QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, "
        "F.RDB$FIELD_SUB_TYPE FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"));
    const QStringList codes = {QStringLiteral("CADDECRETO.DECRETO"), QStringLiteral("DESALD.DECRETO"),
                               QStringLiteral("DESPES.CFPRO_ANT")};
    QList<TextColumn> columns;
    for (const QVariantList &r : rows) {
        const QString table = r[0].toString(), column = r[1].toString();
        const int type = r[2].toInt(), length = r[3].toInt(), subtype = r[4].toInt();
        if (table == QLatin1String("TAB_TRANSP_WEB") || codes.contains(table + QLatin1Char('.') + column))
            continue;
        if ((type == 14 || type == 37) && length >= 20)
            columns.append({table, column, length});
        else if (type == 261 && subtype == 1)
            columns.append({table, column, 0});
    }
    return columns;
}

// Parses a whole document; the error text, empty when it is well-formed.
QString xmlError(const QString &text)
{
    QXmlStreamReader xml(text);
    while (!xml.atEnd())
        xml.readNext();
    return xml.hasError() ? xml.errorString() + QStringLiteral(" (linha %1)").arg(xml.lineNumber()) : QString();
}

TEST(HostileData, EveryFileIsWellFormedWhateverTheDatabaseHolds)
{
    test::DemoInstallation demo(77);
    const QList<TextColumn> columns = freeTextColumns(demo.attachment);
    ASSERT_GE(columns.size(), 25);
    {
        fb::Transaction tr = demo.attachment.begin();
        for (const TextColumn &c : columns) {
            fb::Statement update(demo.attachment, tr,
                                 QStringLiteral("UPDATE %1 SET %2 = :V").arg(c.table, c.column));
            update.bindAll({{QStringLiteral("V"), hostileText(c.width > 0 ? c.width : 10000)}});
            update.execute();
        }
        tr.commit();
    }

    Database db{ZeltIni(demo.root + QStringLiteral("/Zelt.ini"))};
    db.create();
    // A councillor whose name holds the same characters, in the register the file is made of.
    VereadorRegister reg;
    VereadorRow councillor;
    councillor.subCodigoEntidade = QStringLiteral("1");
    councillor.subMesAnoMovimento = QDate(demo::DemoYear, 12, 31);
    councillor.subNomeVereador = hostileText(80);
    councillor.subCPF = QStringLiteral("52998224725");
    councillor.subMensal = councillor.subTotal = QStringLiteral("100.00");
    councillor.subExtraordinario = QStringLiteral("0.00");
    reg.rows().append(councillor);
    reg.save(VereadorRegister::filePath(db.ini()));

    QTemporaryDir out;
    test::RecordingMessages messages;
    RunObserver observer;
    GenerationRun run(db, messages, observer);
    RunOptions options;
    options.mes = QStringLiteral("12");
    options.pastaDestino = out.path();
    ASSERT_EQ(run.execute(options), RunOutcome::Completed);
    ASSERT_EQ(run.files().size(), 21);

    // Every line is the declaration, an opening or closing tag alone, or one element with its
    // value: no value spreads over lines and none holds markup.
    static const QRegularExpression line(
        QStringLiteral("^(<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>|</?[A-Za-z0-9]+>|<([A-Za-z0-9]+)>[^<>\\r\\n]*</\\2>)$"));
    int filesWithHostileText = 0;
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 21);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString text = QString::fromUtf8(bytes);
        EXPECT_EQ(text.toUtf8(), bytes) << "valid UTF-8";
        EXPECT_EQ(xmlError(text), QString());
        ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        for (const QString &l : text.chopped(2).split(QStringLiteral("\r\n")))
            EXPECT_TRUE(line.match(l).hasMatch()) << l.left(200).toStdString();
        // No control character of any kind in a value: tab, CR and LF became blanks, the
        // rest (C0, DEL, C1) is gone.
        const QString values = text.chopped(2).remove(QStringLiteral("\r\n"));
        for (const QChar c : values)
            EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                << "U+" << std::hex << int(c.unicode());
        if (bytes.contains("]]&gt;"))
            ++filesWithHostileText;
    }
    // The texts did reach the files (names, histories, titles of nearly every family).
    EXPECT_GE(filesWithHostileText, 12);

    // The error log is a well-formed packet that reads back as the run held it.
    const QString logPath = run.errorLogPath();
    QFile logFile(logPath);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray logBytes = logFile.readAll();
    EXPECT_EQ(xmlError(decode1252(logBytes.constData(), int(logBytes.size()))), QString());
    EXPECT_EQ(loadErrorLog(logPath).size(), run.log().size());
}

} // namespace
} // namespace sigap
