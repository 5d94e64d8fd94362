/*
 * Checks the reading and writing of data packets, an XML form with a METADATA field list and
 * ROWDATA rows whose attributes hold the values, and of the error log kept in that form.
 * writeDataPacket must give exact bytes on one line in Windows-1252. readDataPacket must bring
 * back every field type and null, accept Windows-1252, UTF-8 and character references, and apply
 * the row states of pending changes so that only current rows come out. Unreadable or missing
 * files raise DataPacketError with a Portuguese message naming the file. Neither a failed read nor
 * a failed write changes what is on disk.
 */
#include "data/datapacket.h"
#include "sigap/errorlog.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <sys/resource.h>

using namespace sigap;
using sigap::test::readBytes;
using sigap::test::writeBytes;

namespace {

// One field for each PacketFieldType used here, and three rows: full values with characters that
// need escaping, nulls, and edge values.
DataPacket everyType()
{
    DataPacket p;
    // Only String carries a width (10). The other types take 0.
    p.fields = {
        {"S", PacketFieldType::String, 10}, {"N", PacketFieldType::I2, 0},
        {"I", PacketFieldType::I4, 0},      {"L", PacketFieldType::I8, 0},
        {"R", PacketFieldType::R8, 0},      {"M", PacketFieldType::Money, 0},
        {"B", PacketFieldType::Boolean, 0}, {"D", PacketFieldType::Date, 0},
        {"T", PacketFieldType::Time, 0},    {"DT", PacketFieldType::DateTime, 0},
        {"X", PacketFieldType::Memo, 0},
    };
    // S holds each of the characters the writer must escape. The memo mixes CR LF, a tab and
    // non-ASCII letters, which the expected bytes show written either as raw bytes or as numeric
    // character references.
    p.rows.append({QString("a&b<c>\"d\""), -3, 123456, qlonglong(9007199254740993LL), 0.1, 1500.75, true,
                   QDate(2009, 1, 31), QTime(14, 30, 5, 7), QDateTime(QDate(2009, 1, 31), QTime(23, 59, 58, 123)),
                   QString::fromUtf8("linha 1\r\nlinha 2 çã€Ł\tfim")});
    // In the expected bytes, the nulls are left out of the ROW, while the empty string and false
    // are written.
    p.rows.append({QString(""), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, QVariant(),
                   QVariant(), QVariant(), QVariant()});
    // S has 11 characters against a width of 10, so the writer cuts it. The memo's QString() is
    // written as an empty value, unlike the invalid QVariants of the row above.
    p.rows.append({QString("12345678901"), 0, -2147483647, qlonglong(-1), -2.5e-7, 0.0, true, QDate(1999, 12, 1),
                   QTime(0, 0), QDateTime(QDate(2000, 2, 29), QTime(0, 0)), QString()});
    return p;
}

// The packet of a register written by an earlier installation: Windows-1252 bytes, every
// row inserted (RowState 4) and a pending change log.
const QByteArray kEarlierRegister =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"subCodigoEntidade\" fieldtype=\"string\" WIDTH=\"4\"/>"
    "<FIELD attrname=\"subMesAnoMovimento\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"subNomeVereador\" fieldtype=\"string\" WIDTH=\"80\"/>"
    "<FIELD attrname=\"subCPF\" fieldtype=\"string\" WIDTH=\"14\"/>"
    "<FIELD attrname=\"subMensal\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"subExtraordinario\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"subTotal\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 4 3 0 4\"/></METADATA><ROWDATA>"
    "<ROW RowState=\"4\" subCodigoEntidade=\"12\" subMesAnoMovimento=\"20090131\" subNomeVereador=\"JO\xC3O "
    "CONCEI\xC7\xC3O\" subCPF=\"12345678901\" subMensal=\"1500.00\" subExtraordinario=\"0.00\" subTotal=\"1500.00\"/>"
    "<ROW RowState=\"4\" subCodigoEntidade=\"12\" subMesAnoMovimento=\"20090228\" subNomeVereador=\"MARIA\" "
    "subCPF=\"98765432100\" subMensal=\"1500.5\" subExtraordinario=\"0.25\" subTotal=\"1500.75\"/>"
    "<ROW RowState=\"4\" subCodigoEntidade=\"0012\" subMesAnoMovimento=\"20090131\" subNomeVereador=\"JOS\xC9\" "
    "subCPF=\"11122233344\" subMensal=\"0.00\" subExtraordinario=\"0.00\" subTotal=\"0.00\"/>"
    "</ROWDATA></DATAPACKET>";

} // namespace

TEST(DataPacket, WritesTheEnginesOneLineFormInWindows1252)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("P.XML");
    // The expected bytes pin the whole format. There are two spaces after the header. Money is
    // written as r8 with SUBTYPE Money, and Memo as bin.hex with SUBTYPE Text. Times are hh:mm:ss
    // followed by three millisecond digits, so QTime(14, 30, 5, 7) becomes 14:30:05007. Dates are
    // yyyymmdd, and a date-time joins the two with a T.
    writeDataPacket(file, everyType());
    const QByteArray expected =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"N\" fieldtype=\"i2\"/>"
        "<FIELD attrname=\"I\" fieldtype=\"i4\"/><FIELD attrname=\"L\" fieldtype=\"i8\"/>"
        "<FIELD attrname=\"R\" fieldtype=\"r8\"/><FIELD attrname=\"M\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"
        "<FIELD attrname=\"B\" fieldtype=\"boolean\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>"
        "<FIELD attrname=\"T\" fieldtype=\"time\"/><FIELD attrname=\"DT\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"X\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW S=\"a&amp;b&lt;c&gt;&quot;d&quot;\" N=\"-3\" I=\"123456\" L=\"9007199254740993\" R=\"0.1\" "
        "M=\"1500.75\" B=\"TRUE\" D=\"20090131\" T=\"14:30:05007\" DT=\"20090131T23:59:58123\" "
        "X=\"linha 1&#013;&#010;linha 2 \xE7\xE3\x80&#321;&#009;fim\"/>"
        "<ROW S=\"\" B=\"FALSE\"/>"
        "<ROW S=\"1234567890\" N=\"0\" I=\"-2147483647\" L=\"-1\" R=\"-2.5e-07\" M=\"0\" B=\"TRUE\" D=\"19991201\" "
        "T=\"00:00:00000\" DT=\"20000229T00:00:00000\" X=\"\"/>"
        "</ROWDATA></DATAPACKET>";
    // The comparison goes through std::string so that gtest can print both byte sequences when
    // they differ.
    EXPECT_EQ(readBytes(file).toStdString(), expected.toStdString());
}

TEST(DataPacket, RoundTripKeepsEveryTypeAndNull)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("P.XML");
    DataPacket original = everyType();
    writeDataPacket(file, original);
    const DataPacket back = readDataPacket(file);

    ASSERT_EQ(back.fields.size(), original.fields.size());
    for (int i = 0; i < original.fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].name, original.fields[i].name);
        EXPECT_EQ(back.fields[i].type, original.fields[i].type) << i;
        EXPECT_EQ(back.fields[i].width, original.fields[i].width) << i;
    }
    // The writer cut this value to the field's width of 10, so the expected row is cut the same
    // way before comparing.
    original.rows[2][0] = QString("1234567890"); // cut to the field's width
    ASSERT_EQ(back.rows.size(), original.rows.size());
    for (int r = 0; r < original.rows.size(); ++r)
        for (int f = 0; f < original.fields.size(); ++f) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << f);
            // A null must come back as a null. Values are compared only where the original has
            // one.
            EXPECT_EQ(back.rows[r][f].isNull(), original.rows[r][f].isNull());
            if (!original.rows[r][f].isNull()) {
                EXPECT_EQ(back.rows[r][f], original.rows[r][f]) << back.rows[r][f].toString().toStdString();
            }
        }
    // The field lookup ignores case, so "dt" finds DT at index 9. An unknown name gives -1.
    EXPECT_EQ(back.fieldIndex("dt"), 9);
    EXPECT_EQ(back.fieldIndex("nada"), -1);
}

TEST(DataPacket, ReadsRegistersOfEarlierInstallationsAndPendingChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VEREADOR_RO.XML");
    writeBytes(file, kEarlierRegister);
    // The register's bytes are Windows-1252, and the reader must turn them into the accented
    // names.
    const DataPacket p = readDataPacket(file);
    ASSERT_EQ(p.rows.size(), 3);
    EXPECT_EQ(p.rows[0][2].toString(), QString::fromUtf8("JOÃO CONCEIÇÃO"));
    EXPECT_EQ(p.rows[0][1].toDate(), QDate(2009, 1, 31));
    // subTotal is a string field, so its text comes back as written, with no numeric rewriting.
    EXPECT_EQ(p.rows[1][6].toString(), "1500.75");
    // Leading zeros in a string field are kept.
    EXPECT_EQ(p.rows[2][0].toString(), "0012");
    EXPECT_EQ(p.fields[2].width, 80);

    // Originals followed by their modified version, deletions and inserted rows.
    const QByteArray head = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"K\" fieldtype=\"string\" WIDTH=\"5\"/></FIELDS>"
                            "<PARAMS CHANGE_LOG=\"1 0 8 2 0 2\"/></METADATA><ROWDATA>";
    // Every case shares the same header and change log, so only the RowState values decide which
    // rows come out.
    const struct
    {
        const char *rows; // K="..." RowState="..." pairs
        const char *current;
    } cases[] = {
        {"<ROW RowState=\"1\" K=\"a\"/><ROW RowState=\"8\" K=\"a2\"/>", "a2"},
        {"<ROW RowState=\"2\" K=\"a\"/><ROW RowState=\"4\" K=\"b\"/>", "b"},
        {"<ROW RowState=\"1\" K=\"a\"/><ROW RowState=\"4\" K=\"b\"/>", "a,b"},
        {"<ROW K=\"a\"/><ROW RowState=\"1\" K=\"b\"/>", "a,b"},
        {"<ROW RowState=\"1\" K=\"a\"/><ROW RowState=\"8\" K=\"a2\"/><ROW RowState=\"3\" K=\"c\"/>"
         "<ROW RowState=\"4\" K=\"d\"/><ROW RowState=\"1\" K=\"e\"/><ROW RowState=\"8\" K=\"e2\"/>",
         "a2,d,e2"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        // The same file is rewritten for each case.
        writeBytes(file, head + c.rows + "</ROWDATA></DATAPACKET>");
        QStringList keys;
        for (const auto &row : readDataPacket(file).rows)
            keys << row[0].toString();
        EXPECT_EQ(keys.join(','), QString(c.current));
    }
}

TEST(DataPacket, AcceptsWindows1252Utf8AndCharacterReferences)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("E.XML");
    // Each case puts one value into the same one-field packet. The header declares no encoding, so
    // the reader has to decide from the bytes whether they are Windows-1252 or UTF-8.
    const struct
    {
        const char *name;
        QByteArray value; // bytes of the attribute value in the file
        const char *text; // UTF-8 of the expected value
    } cases[] = {
        {"Windows-1252", "S\xC3O JOS\xC9 \x80 \x93x\x94", "SÃO JOSÉ € “x”"},
        {"UTF-8", "S\xC3\x83O JOS\xC3\x89 \xE2\x82\xAC", "SÃO JOSÉ €"},
        {"character references", "a&#231;&#xE3;o&#013;&#010;fim", "ação\r\nfim"},
        {"entities", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                         "<FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"50\"/></FIELDS><PARAMS/></METADATA>"
                         "<ROWDATA><ROW T=\"" + c.value + "\"/></ROWDATA></DATAPACKET>");
        const DataPacket p = readDataPacket(file);
        ASSERT_EQ(p.rows.size(), 1);
        EXPECT_EQ(p.rows[0][0].toString(), QString::fromUtf8(c.text));
    }
}

TEST(DataPacket, UnreadableFileNamesTheFileAndStaysUntouched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VEREADOR_RO.XML");
    const QByteArray fields = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
                              "<FIELDS><FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS><PARAMS/></METADATA>";
    // Each case is a different way a packet can be unreadable. A date with dashes is not yyyymmdd.
    // A second element after the packet's end is also refused.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", ""},
        {"not XML", "isto n\xE3o \xE9 um pacote"},
        {"cut short", kEarlierRegister.left(kEarlierRegister.size() / 2)},
        {"other root element", "<?xml version=\"1.0\"?><DADOS/>"},
        {"no field definitions", "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>"},
        {"date not yyyymmdd", fields + "<ROWDATA><ROW D=\"2009-01-31\"/></ROWDATA></DATAPACKET>"},
        {"unsupported field type",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"nested\"/></FIELDS></METADATA>"
         "</DATAPACKET>"},
        {"text after the packet", kEarlierRegister + "<ROW/>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, c.bytes);
        try {
            readDataPacket(file);
            ADD_FAILURE() << "read without error";
        } catch (const DataPacketError &e) {
            // The message must name the file and open with "O arquivo ".
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("O arquivo "))) << e.message().toStdString();
        }
        // A failed read leaves the file's bytes exactly as they were.
        EXPECT_EQ(readBytes(file), c.bytes);
    }

    const QString missing = dir.filePath("NAO_EXISTE.XML");
    try {
        readDataPacket(missing);
        ADD_FAILURE() << "read without error";
    } catch (const DataPacketError &e) {
        // A missing file gets its own message, without the "O arquivo " opening, and reading it
        // does not create the file.
        EXPECT_EQ(e.message(), QString::fromUtf8("Arquivo não encontrado: ") + missing);
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(DataPacket, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ERROLOG.XML");
    DataPacket small;
    small.fields = {{"T", PacketFieldType::Memo, 0}};
    small.rows = {{QString("anterior")}};
    writeDataPacket(file, small);
    const QByteArray before = readBytes(file);

    // A disk that fills up while writing: the file size limit stops the new, larger packet.
    DataPacket big = small;
    // 200000 characters is far more than the 4096-byte limit set below, while the small packet
    // already written fits.
    big.rows = {{QString(200000, QLatin1Char('x'))}};
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that going past the size limit makes the write fail with an error
    // instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    bool failed = false;
    try {
        writeDataPacket(file, big);
    } catch (const DataPacketError &e) {
        failed = true;
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
    }
    // The limit and the handler are restored before the expectations, so nothing after this is
    // held to 4096 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    // The old file must still hold exactly its previous bytes.
    EXPECT_EQ(readBytes(file), before);
    // Only ERROLOG.XML is left in the folder, so the failed save leaves no extra file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ERROLOG.XML"});

    // A folder that does not exist.
    const QString nowhere = dir.filePath("falta/ERROLOG.XML");
    // Saving into a folder that does not exist throws, and no file is created.
    EXPECT_THROW(writeDataPacket(nowhere, small), DataPacketError);
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(ErrorLog, SavesSixFieldsAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ERROLOG.XML");
    QList<LogRecord> records;
    // DESCRICAO holds quotes, an ampersand, angle brackets and CR LF, and RESOLVER ends with a
    // space. All of these must come back unchanged.
    records.append({"EMPENHO.XML", 12, QString::fromUtf8("CPF inválido \"123\" & <x>\r\nsegunda linha"),
                    QString::fromUtf8("MÓDULO CONTAS - CADASTRO DE CREDORES "), QDate(2009, 2, 3),
                    QTime(14, 30, 5, 250)});
    // A 5000-character description fills the DESCRICAO width and must come back whole. The date
    // and time are null.
    records.append({"CREDOR.XML", 1, QString(5000, QLatin1Char('d')), QString(), QDate(), QTime()});
    saveErrorLog(file, records);

    const QByteArray bytes = readBytes(file);
    // The log always has these six fields: ARQUIVO of width 50, LINHA as i4, DESCRICAO and
    // RESOLVER of width 5000, DATA as a date and HORA as a time.
    EXPECT_TRUE(bytes.contains(
        "<FIELDS><FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"50\"/>"
        "<FIELD attrname=\"LINHA\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"5000\"/>"
        "<FIELD attrname=\"RESOLVER\" fieldtype=\"string\" WIDTH=\"5000\"/>"
        "<FIELD attrname=\"DATA\" fieldtype=\"date\"/><FIELD attrname=\"HORA\" fieldtype=\"time\"/></FIELDS>"));
    // The 250 ms of the time are written as three digits after the seconds.
    EXPECT_TRUE(bytes.contains("DATA=\"20090203\" HORA=\"14:30:05250\""));

    const QList<LogRecord> back = loadErrorLog(file);
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].ARQUIVO, records[i].ARQUIVO);
        EXPECT_EQ(back[i].LINHA, records[i].LINHA);
        EXPECT_EQ(back[i].DESCRICAO, records[i].DESCRICAO);
        EXPECT_EQ(back[i].RESOLVER, records[i].RESOLVER);
        EXPECT_EQ(back[i].DATA, records[i].DATA);
        EXPECT_EQ(back[i].HORA, records[i].HORA);
    }

    // An empty log is a packet with its fields and no rows.
    saveErrorLog(file, {});
    EXPECT_TRUE(loadErrorLog(file).isEmpty());
    EXPECT_TRUE(readBytes(file).endsWith("<ROWDATA></ROWDATA></DATAPACKET>"));
}
