/*
 * Tests the database layer against a real database file created in a temporary directory:
 * connection and transaction settings, every column type read back as text and as typed values,
 * bound parameters, named-parameter rewriting, error messages, and transaction and attachment
 * lifetimes. Every fixture test shares one attachment and two tables built once for the suite.
 * Tests that add rows to NOMES or TIPOS delete them at the end, because other tests count rows and
 * expect TIPOS to hold only rows 1 and 2 and NOMES to be empty. Each read goes through begin,
 * Statement, bindAll or bind, open, and then next on the cursor.
 */
#include "data/fb.h"
#include "data/fbsql.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace sigap;
using namespace sigap::fb;

namespace {

// One database for the whole suite: a table with a column of every type the program reads.
class FbTest : public ::testing::Test
{
protected:
    // Runs once before the first test, which is why the attachment and directory are static
    // pointers that every test reaches without a fixture instance.
    static void SetUpTestSuite()
    {
        // The directory is kept alive for the whole suite so the database file stays on disk until
        // teardown.
        dir = new QTemporaryDir;
        // The returned attachment is moved into a heap object so it can outlive this function and
        // be shared.
        db = new Attachment(Attachment::create(dir->filePath(QStringLiteral("tipos.fdb")), false));
        db->execute(QStringLiteral(
            "CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT,"
            " D DOUBLE PRECISION, N2 NUMERIC(15,2), N4 NUMERIC(18,4), DC DECIMAL(9,3), DT DATE, TM TIME,"
            " TS TIMESTAMP, CH CHAR(10), VC VARCHAR(40), TX BLOB SUB_TYPE TEXT, BN BLOB SUB_TYPE BINARY)"));
        db->execute(QStringLiteral("CREATE TABLE NOMES (NOME VARCHAR(120) NOT NULL PRIMARY KEY, N INTEGER)"));
        db->execute(QStringLiteral(
            "INSERT INTO TIPOS VALUES (1, -32768, 2147483647, 9223372036854775807, 1234.5, 1234.5, -0.0001,"
            " 12.345, '2009-12-31', '23:59:58', '2009-02-28 13:45:07', 'AB', 'José', 'texto', x'00FF')"));
        // Row 2 has only its key set, so every other column is null; the null test reads this row.
        db->execute(QStringLiteral("INSERT INTO TIPOS (ID) VALUES (2)"));
    }
    static void TearDownTestSuite()
    {
        // The attachment is deleted before the directory so the database is closed before the
        // temporary directory and its file are removed.
        delete db;
        delete dir;
    }

    // Runs a select and hands its first row to the check.
    template<typename Check>
    static void firstRow(const QString &sql, const Params &params, Check check)
    {
        // Locals are destroyed in reverse order, so the cursor goes before the statement and the
        // statement before the transaction, which stays open while the check runs.
        Transaction tr = db->begin();
        Statement st(*db, tr, sql);
        st.bindAll(params);
        Cursor c = st.open();
        // ASSERT returns from this function on failure, so the check never sees a cursor without a
        // row.
        ASSERT_TRUE(c.next()) << sql.toStdString();
        check(c);
    }

    static qint64 count(const QString &sql, const Params &params = {})
    {
        // Stays -1 if no row arrives, so a missing row shows as a wrong count rather than as a
        // plausible zero.
        qint64 n = -1;
        firstRow(sql, params, [&](const Cursor &c) { n = c.int64(0); });
        return n;
    }

    // Shared by every test in the suite; set in SetUpTestSuite and freed in TearDownTestSuite.
    static QTemporaryDir *dir;
    static Attachment *db;
};

QTemporaryDir *FbTest::dir = nullptr;
Attachment *FbTest::db = nullptr;

} // namespace

TEST_F(FbTest, ConnectionAndTransactionSettings)
{
    // The joins are restricted to the current connection and transaction, so exactly one row comes
    // back, and its values describe this attachment and the default transaction started by
    // firstRow.
    firstRow(QStringLiteral("SELECT d.MON$PAGE_SIZE, d.MON$SQL_DIALECT, a.MON$CHARACTER_SET_ID, a.MON$USER,"
                            " t.MON$ISOLATION_MODE, t.MON$LOCK_TIMEOUT, t.MON$READ_ONLY"
                            " FROM MON$DATABASE d, MON$ATTACHMENTS a, MON$TRANSACTIONS t"
                            " WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"
                            " AND t.MON$TRANSACTION_ID = CURRENT_TRANSACTION"),
             {}, [](const Cursor &c) {
                 EXPECT_EQ(c.int64(0), 16384);
                 EXPECT_EQ(c.int64(1), 3);
                 EXPECT_EQ(c.int64(2), 0); // character set NONE
                 EXPECT_EQ(c.text(3), QStringLiteral("QVRZELT8"));
                 EXPECT_EQ(c.int64(4), 2); // read committed, record version
                 EXPECT_EQ(c.int64(5), kLockTimeoutSeconds); // waits on locks, for a bounded time
                 EXPECT_EQ(c.int64(6), 0);
             });
}

// Each set of options starts the transaction it names; every one waits on locks for the
// same bounded time.
TEST_F(FbTest, TransactionOptionsGiveTheirIsolation)
{
    struct Case
    {
        const char *what;
        TransactionOptions options;
        // readOnly is the MON$READ_ONLY flag, 1 for a transaction that cannot write.
        int isolationMode; // MON$ISOLATION_MODE: 1 snapshot, 2 read committed (record version)
        int readOnly;
    };
    TransactionOptions writingSnapshot;
    writingSnapshot.isolation = TransactionOptions::Isolation::Snapshot;
    TransactionOptions reserving;
    // Reserving a table for protected writing changes locking only; the case expects the default
    // read-committed isolation to remain.
    reserving.protectedWrite = QStringList{QStringLiteral("TIPOS")};
    const Case cases[] = {
        {"default", TransactionOptions(), 2, 0},
        {"read snapshot", TransactionOptions::readSnapshot(), 1, 1},
        {"writing snapshot", writingSnapshot, 1, 0},
        {"reserving a table", reserving, 2, 0},
    };
    // Each case starts its own transaction and commits it before the next case, so no two option
    // sets are ever active at once.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Transaction tr = db->begin(c.options);
        Statement st(*db, tr, QStringLiteral("SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT, MON$READ_ONLY FROM "
                                             "MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
        Cursor cursor = st.open();
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.int64(0), c.isolationMode);
        EXPECT_EQ(cursor.int64(1), kLockTimeoutSeconds);
        EXPECT_EQ(cursor.int64(2), c.readOnly);
        // The cursor is closed before the commit that ends its transaction.
        cursor.close();
        tr.commit();
    }
}

TEST_F(FbTest, EveryTypeAsTextAndTypedValue)
{
    // Row 1 holds a non-null value in every column, so each case reads a real value of its type.
    firstRow(QStringLiteral("SELECT * FROM TIPOS WHERE ID = 1"), {}, [](const Cursor &c) {
        const struct
        {
            const char *column;
            QString text;
            QVariant value;
        } cases[] = {
            {"S", QStringLiteral("-32768"), int(-32768)},
            {"I", QStringLiteral("2147483647"), int(2147483647)},
            {"B", QStringLiteral("9223372036854775807"), qlonglong(9223372036854775807LL)},
            {"D", QStringLiteral("1234.5"), 1234.5},
            {"N2", QStringLiteral("1234.50"), 1234.5},
            {"N4", QStringLiteral("-0.0001"), -0.0001},
            {"DC", QStringLiteral("12.345"), 12.345},
            {"DT", QStringLiteral("31/12/2009"), QDate(2009, 12, 31)},
            {"TM", QStringLiteral("23:59:58"), QTime(23, 59, 58)},
            {"TS", QStringLiteral("28/02/2009 13:45:07"), QDateTime(QDate(2009, 2, 28), QTime(13, 45, 7))},
            {"CH", QStringLiteral("AB"), QStringLiteral("AB")},
            {"VC", QStringLiteral("José"), QStringLiteral("José")},
            {"TX", QStringLiteral("texto"), QStringLiteral("texto")},
            {"BN", QString(QChar(0)) + QChar(0xFF), QByteArray("\x00\xFF", 2)},
        };
        // For each column, the text form, the typed value and the exact QVariant type must all
        // match; for example, N2 reads as text "1234.50", keeping its scale, but as the double
        // 1234.5.
        for (const auto &k : cases) {
            const QString column = QString::fromLatin1(k.column);
            EXPECT_FALSE(c.isNull(column)) << k.column;
            EXPECT_EQ(c.text(column), k.text) << k.column;
            EXPECT_EQ(c.value(column), k.value) << k.column;
            // Comparing type ids catches values that compare equal across types, such as an int
            // read back as a qlonglong.
            EXPECT_EQ(c.value(column).typeId(), k.value.typeId()) << k.column;
        }
        EXPECT_EQ(c.int64(QStringLiteral("B")), 9223372036854775807LL);
        EXPECT_EQ(c.integer(c.indexOf(QStringLiteral("S"))), -32768);
        EXPECT_THROW(c.integer(c.indexOf(QStringLiteral("B"))), Error); // does not fit 32 bits
        EXPECT_EQ(c.int64(QStringLiteral("N2")), 1235);                 // rounded
        EXPECT_EQ(c.number(QStringLiteral("N2")), 1234.5);
        // NUMERIC(15,2) holding 1234.5 is kept as the unscaled integer 123450 with scale 2.
        EXPECT_EQ(c.decimal(c.indexOf(QStringLiteral("N2"))).value, 123450);
        EXPECT_EQ(c.decimal(c.indexOf(QStringLiteral("N2"))).scale, 2);
        EXPECT_EQ(c.decimal(c.indexOf(QStringLiteral("N4"))).toString(), QStringLiteral("-0.0001"));
        // A double column converted to a decimal takes its shortest text, 1234.5, rather than a
        // fixed number of places.
        EXPECT_EQ(c.decimal(c.indexOf(QStringLiteral("D"))).toString(), QStringLiteral("1234.5"));
        EXPECT_EQ(c.date(c.indexOf(QStringLiteral("TS"))), QDate(2009, 2, 28));
        EXPECT_EQ(c.time(c.indexOf(QStringLiteral("TS"))), QTime(13, 45, 7));
        EXPECT_EQ(c.timestamp(QStringLiteral("DT")), QDateTime(QDate(2009, 12, 31), QTime(0, 0)));
        EXPECT_EQ(c.blob(c.indexOf(QStringLiteral("TX"))), QByteArray("texto"));
        // CHAR(10) pads 'AB' with eight spaces; text() trims them, while blob() returns the stored
        // bytes.
        EXPECT_EQ(c.blob(c.indexOf(QStringLiteral("CH"))), QByteArray("AB        ")); // raw bytes
    });
}

TEST_F(FbTest, NullsGiveEmptyValues)
{
    firstRow(QStringLiteral("SELECT * FROM TIPOS WHERE ID = 2"), {}, [](const Cursor &c) {
        // Starts at 1 because column 0 is the non-null primary key ID.
        for (int i = 1; i < c.columnCount(); ++i) {
            SCOPED_TRACE(c.columnName(i).toStdString());
            EXPECT_TRUE(c.isNull(i));
            EXPECT_EQ(c.text(i), QString());
            EXPECT_EQ(c.int64(i), 0);
            EXPECT_EQ(c.number(i), 0.0);
            EXPECT_EQ(c.decimal(i).value, 0);
            EXPECT_FALSE(c.date(i).isValid());
            EXPECT_FALSE(c.timestamp(i).isValid());
            EXPECT_TRUE(c.blob(i).isEmpty());
            EXPECT_TRUE(c.value(i).isNull());
        }
    });
}

TEST_F(FbTest, DoublesInTheirShortestForm)
{
    firstRow(QStringLiteral("SELECT CAST(0.1 AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION),"
                            " CAST(1 AS DOUBLE PRECISION) / 3, CAST(100 AS DOUBLE PRECISION),"
                            " CAST(-2.5 AS DOUBLE PRECISION), CAST(1e20 AS DOUBLE PRECISION),"
                            " CAST(0.05 AS DOUBLE PRECISION), CAST(123456789012.34 AS DOUBLE PRECISION),"
                            " CAST(-0.0 AS DOUBLE PRECISION) FROM RDB$DATABASE"),
             {}, [](const Cursor &c) {
                 // Each double is expected in the shortest text that reads back as the same value:
                 // 0.1 + 0.2 needs 17 digits, 1e20 uses an exponent, and -0.0 prints as "0".
                 const char *expected[] = {"0.30000000000000004", "0.3333333333333333", "100", "-2.5",
                                           "1e+20", "0.05", "123456789012.34", "0"};
                 for (int i = 0; i < 8; ++i)
                     EXPECT_EQ(c.text(i), QLatin1String(expected[i])) << i;
                 EXPECT_EQ(c.number(0), 0.1 + 0.2);
             });
}

TEST_F(FbTest, BoundValuesOfEveryKindRoundTrip)
{
    QString longText;
    // A long multi-line text with accented characters, bound to the text blob column TX.
    for (int i = 0; i < 20000; ++i)
        longText += QStringLiteral("linha %1 ção\n").arg(i);
    QByteArray allBytes;
    // Every byte value from 0 to 255, so the binary blob round trip covers nulls and high bytes.
    for (int b = 0; b < 256; ++b)
        allBytes.append(char(b));
    // The 600 milliseconds must survive the timestamp round trip exactly.
    const QDateTime stamp(QDate(2010, 1, 2), QTime(3, 4, 5, 600));
    db->execute(QStringLiteral("INSERT INTO TIPOS (ID, S, I, B, D, N2, N4, DC, DT, TM, TS, CH, VC, TX, BN)"
                               " VALUES (:ID, :S, :I, :B, :D, :N2, :N4, :DC, :DT, :TM, :TS, :CH, :VC, :TX, :BN)"),
                {{QStringLiteral("ID"), 3},
                 {QStringLiteral("S"), QStringLiteral("12")}, // text converted by the engine
                 {QStringLiteral("I"), -7},
                 {QStringLiteral("B"), qlonglong(1) << 50},
                 {QStringLiteral("D"), 0.1},
                 {QStringLiteral("N2"), 1234.565},
                 {QStringLiteral("N4"), QStringLiteral("-12.3456")},
                 {QStringLiteral("DC"), 5},
                 {QStringLiteral("DT"), QDate(1900, 3, 1)},
                 {QStringLiteral("TM"), QTime(8, 5, 3)},
                 {QStringLiteral("TS"), stamp},
                 {QStringLiteral("CH"), QStringLiteral("É")},
                 {QStringLiteral("VC"), QVariant()},
                 {QStringLiteral("TX"), longText},
                 {QStringLiteral("BN"), allBytes}});
    firstRow(QStringLiteral("SELECT * FROM TIPOS WHERE ID = :ID"), {{QStringLiteral("ID"), 3}}, [&](const Cursor &c) {
        EXPECT_EQ(c.text(QStringLiteral("S")), QStringLiteral("12"));
        EXPECT_EQ(c.int64(QStringLiteral("I")), -7);
        EXPECT_EQ(c.int64(QStringLiteral("B")), qlonglong(1) << 50);
        EXPECT_EQ(c.number(QStringLiteral("D")), 0.1);
        // 1234.565 is bound as a double into NUMERIC(15,2); the stored text is expected to be
        // 1234.57.
        EXPECT_EQ(c.text(QStringLiteral("N2")), QStringLiteral("1234.57"));
        EXPECT_EQ(c.text(QStringLiteral("N4")), QStringLiteral("-12.3456"));
        // The integer 5 bound into DECIMAL(9,3) reads back with the column's three places.
        EXPECT_EQ(c.text(QStringLiteral("DC")), QStringLiteral("5.000"));
        EXPECT_EQ(c.date(QStringLiteral("DT")), QDate(1900, 3, 1));
        EXPECT_EQ(c.text(QStringLiteral("TM")), QStringLiteral("08:05:03"));
        EXPECT_EQ(c.timestamp(QStringLiteral("TS")), stamp);
        // CHAR(10) pads the single character; text() returns it trimmed.
        EXPECT_EQ(c.text(QStringLiteral("CH")), QStringLiteral("É"));
        EXPECT_TRUE(c.isNull(QStringLiteral("VC")));
        EXPECT_EQ(c.text(QStringLiteral("TX")), longText);
        EXPECT_EQ(c.blob(c.indexOf(QStringLiteral("BN"))), allBytes);
    });
    // Removes the row so the other tests see only rows 1 and 2 in TIPOS.
    db->execute(QStringLiteral("DELETE FROM TIPOS WHERE ID = 3"));
}

TEST_F(FbTest, TextParameterComparedWithANumber)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE EXTRACT(MONTH FROM DT) <= :MES");
    // Only row 1 has a date, in month 12, so "12" counts it and "11" counts nothing; row 2's null
    // date never matches.
    EXPECT_EQ(count(sql, {{QStringLiteral("MES"), QStringLiteral("12")}}), 1);
    EXPECT_EQ(count(sql, {{QStringLiteral("MES"), QStringLiteral("11")}}), 0);
    EXPECT_EQ(count(sql, {{QStringLiteral("MES"), 12}}), 1);
}

// The same name written as :X and :x is one parameter, bound once and used in both places.
TEST_F(FbTest, OneNameBindsEveryOccurrence)
{
    // ':X' inside the literal is text, not a parameter; both real occurrences take the value.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE (VC = ':X' OR ID = :X) AND :x >= 1 /* :Y */");
    // With X = 1, row 1 matches through ID = 1 and :x >= 1 holds; with X = 0, the :x >= 1 test
    // fails for every row.
    EXPECT_EQ(count(sql, {{QStringLiteral("X"), 1}}), 1);
    EXPECT_EQ(count(sql, {{QStringLiteral("X"), 0}}), 0);
    db->execute(QStringLiteral("UPDATE TIPOS SET VC = ':X' WHERE ID = 2"));
    // Row 2 now matches through its literal ':X' value, so the count rises to 2; the next update
    // restores the null.
    EXPECT_EQ(count(sql, {{QStringLiteral("X"), 1}}), 2);
    db->execute(QStringLiteral("UPDATE TIPOS SET VC = NULL WHERE ID = 2"));

    Transaction tr = db->begin();
    Statement st(*db, tr, sql);
    // The names list holds each parameter once, in upper case; the :Y inside the block comment is
    // not listed.
    EXPECT_EQ(st.parameterNames(), QStringList{QStringLiteral("X")});
    EXPECT_THROW(st.open(), Error);                              // no value yet
    EXPECT_THROW(st.bind(QStringLiteral("Y"), 1), Error);        // not a parameter of the statement
}

TEST_F(FbTest, Windows1252BytesInTheDatabase)
{
    const QString text = QStringLiteral("JOSÉ € – ç");
    // Ten characters, including a euro sign and a dash that are outside Latin-1.
    db->execute(QStringLiteral("INSERT INTO NOMES (NOME) VALUES (:NOME)"), {{QStringLiteral("NOME"), text}});
    firstRow(QStringLiteral("SELECT NOME, OCTET_LENGTH(NOME), ASCII_VAL(SUBSTRING(NOME FROM 6 FOR 1)),"
                            " ASCII_VAL(SUBSTRING(NOME FROM 8 FOR 1)), 'ÁÉ€' FROM NOMES WHERE NOME = :NOME"),
             {{QStringLiteral("NOME"), text}}, [&](const Cursor &c) {
                 EXPECT_EQ(c.text(0), text);
                 EXPECT_EQ(c.blob(0), QByteArray("JOS\xC9 \x80 \x96 \xE7"));
                 // Ten octets for ten characters means the stored text takes one byte per
                 // character.
                 EXPECT_EQ(c.int64(1), 10);
                 // The 6th and 8th characters are the euro sign and the dash; their single-byte
                 // codes are checked directly.
                 EXPECT_EQ(c.int64(2), 128);
                 EXPECT_EQ(c.int64(3), 150);
                 EXPECT_EQ(c.text(4), QStringLiteral("ÁÉ€")); // a literal in the statement text
             });
    db->execute(QStringLiteral("DELETE FROM NOMES"));
}

TEST_F(FbTest, DriverErrorsLeadWithAPortugueseReasonAndKeepTheEngineText)
{
    // Inserted first so the duplicate-key case below has a key to collide with.
    db->execute(QStringLiteral("INSERT INTO NOMES (NOME) VALUES ('JOSÉ')"));
    // A file inside a subdirectory that does not exist, so opening it fails.
    const QString missing = dir->filePath(QStringLiteral("nao/existe.fdb"));
    struct Case
    {
        const char *name;
        std::function<void()> fail;
        const char *reason;            // the first line, in Portuguese ("" when none is known)
        QStringList engineText;        // what the engine said, kept as the detail
    };
    // Builds a failing action that begins a transaction and executes sql; when the statement
    // throws, the transaction is destroyed uncommitted.
    const auto run = [](const char *sql, const TransactionOptions &options = TransactionOptions()) {
        return [sql, options] {
            Transaction tr = db->begin(options);
            Statement(*db, tr, QString::fromUtf8(sql)).execute();
        };
    };
    const Case cases[] = {
        {"missing table", run("SELECT * FROM NAO_EXISTE"), "Tabela ou visão desconhecida no banco de dados",
         {"Table unknown", "NAO_EXISTE"}},
        {"missing column", run("SELECT NAO_HA FROM NOMES"), "Coluna desconhecida no banco de dados", {"NAO_HA"}},
        // The engine quotes the offending key, accents included.
        {"duplicate key", run("INSERT INTO NOMES (NOME) VALUES ('JOSÉ')"),
         "Já existe no banco de dados um registro com a mesma chave.", {"PRIMARY or UNIQUE KEY", "JOSÉ"}},
        {"text too long", run("UPDATE NOMES SET NOME = LPAD('', 130, 'X')"),
         "Um texto é maior do que o campo do banco de dados comporta.", {"string truncation"}},
        {"null in a required column", run("INSERT INTO NOMES (N) VALUES (1)"),
         "Um valor foi recusado por uma regra de validação do banco de dados.", {"validation error", "NOME"}},
        {"write in a reading", run("DELETE FROM NOMES", TransactionOptions::readSnapshot()),
         "Tentativa de gravar durante uma consulta que só lê o banco de dados.", {"read-only transaction"}},
        {"missing database", [&] { Attachment::open(missing); },
         "Erro de leitura ou gravação no arquivo da base de dados", {missing}},
        // A fault of the statement itself has no reason an operator could act on: the engine's text.
        {"syntax", run("SELEC 1 FROM RDB$DATABASE"), "", {"Dynamic SQL Error", "Token unknown"}},
    };
    // Each case must throw Error; finishing without an exception records a failure.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.fail();
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            // Only the first line of the message is compared with the reason; the engine text may
            // appear anywhere in the whole message.
            const QString first = e.message().section(QLatin1Char('\n'), 0, 0);
            if (*c.reason)
                EXPECT_TRUE(first.startsWith(QString::fromUtf8(c.reason))) << e.what();
            else
                EXPECT_TRUE(first.startsWith(c.engineText.first())) << e.what();
            // Every listed piece of engine text must survive in the message, whether or not a
            // reason led it.
            for (const QString &text : c.engineText)
                EXPECT_TRUE(e.message().contains(text)) << text.toStdString() << "\n" << e.what();
        }
    }
    // Empties NOMES, removing the row inserted for the duplicate-key case.
    db->execute(QStringLiteral("DELETE FROM NOMES"));
}

TEST_F(FbTest, TransactionsCommitAndRollBack)
{
    {
        Transaction tr = db->begin();
        Statement(*db, tr, QStringLiteral("INSERT INTO NOMES (NOME) VALUES ('A')")).execute();
        tr.rollback();
        EXPECT_FALSE(tr.isActive());
        // A rolled-back transaction is no longer active, so committing it throws.
        EXPECT_THROW(tr.commit(), Error);
    }
    {
        Transaction tr = db->begin();
        Statement(*db, tr, QStringLiteral("INSERT INTO NOMES (NOME) VALUES ('B')")).execute();
    } // not committed: rolled back on destruction
    {
        Transaction tr = db->begin();
        Statement(*db, tr, QStringLiteral("INSERT INTO NOMES (NOME) VALUES ('C')")).execute();
        tr.commit();
    }
    // Only 'C' was committed: 'A' was rolled back explicitly and 'B' was dropped with its
    // transaction.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOMES")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOMES WHERE NOME = 'C'")), 1);
    db->execute(QStringLiteral("DELETE FROM NOMES"));
}

TEST_F(FbTest, ClosingTheAttachmentRollsBackWhatIsStillOpen)
{
    // Uses its own database file so closing this attachment does not touch the shared one.
    const QString file = dir->filePath(QStringLiteral("fechar.fdb"));
    Attachment own = Attachment::create(file, false);
    own.execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    Transaction tr = own.begin();
    Statement insert(own, tr, QStringLiteral("INSERT INTO T VALUES (:N)"));
    insert.bind(QStringLiteral("N"), 1);
    insert.execute();
    Statement select(own, tr, QStringLiteral("SELECT N FROM T"));
    Cursor rows = select.open();

    // Closes the attachment while a transaction, a prepared insert and an open cursor still depend
    // on it.
    own.close();
    EXPECT_FALSE(own.isOpen());
    EXPECT_FALSE(tr.isActive());
    EXPECT_THROW(insert.execute(), Error);
    EXPECT_THROW(rows.next(), Error);
    EXPECT_THROW(own.begin(), Error);

    // Reopens the file to check that the uncommitted insert was rolled back: the count must be 0.
    Attachment again = Attachment::open(file);
    Transaction check = again.begin();
    Statement count(again, check, QStringLiteral("SELECT COUNT(*) FROM T"));
    Cursor c = count.open();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.int64(0), 0);
}

TEST_F(FbTest, PreparedStatementExecutedRepeatedly)
{
    // Values change type and length between executions; every row must arrive intact.
    Transaction tr = db->begin();
    Statement insert(*db, tr, QStringLiteral("INSERT INTO NOMES (NOME, N) VALUES (:NOME, :N)"));
    qint64 expectedSum = 0;
    // Within one transaction the same prepared insert runs 3000 times; NOME grows from 0 to 99
    // accented characters, and N cycles through null, integer and text.
    for (int i = 0; i < 3000; ++i) {
        insert.bind(QStringLiteral("NOME"), QStringLiteral("%1-").arg(i) + QString(i % 100, QChar(u'é')));
        if (i % 7 == 0) {
            insert.bind(QStringLiteral("N"), QVariant());
        } else if (i % 2) {
            insert.bind(QStringLiteral("N"), i);
            expectedSum += i;
        } else {
            insert.bind(QStringLiteral("N"), QString::number(i));
            expectedSum += i;
        }
        insert.execute();
    }
    tr.commit();

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOMES")), 3000);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(N) FROM NOMES")), expectedSum);
    // i % 7 == 0 for i in 0 through 2999 is true for 0, 7, …, 2996, which is 429 values.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOMES WHERE N IS NULL")), 429);
    // Each name is the digits of i, a dash, and i % 100 accented characters; for i = 2999 that is
    // 4 + 1 + 99 = 105.
    qint64 expectedChars = 0;
    for (int i = 0; i < 3000; ++i)
        expectedChars += QString::number(i).size() + 1 + i % 100;
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(CHAR_LENGTH(NOME)) FROM NOMES")), expectedChars);
    firstRow(QStringLiteral("SELECT NOME FROM NOMES WHERE NOME STARTING WITH '2999-'"), {}, [](const Cursor &c) {
        EXPECT_EQ(c.text(0), QStringLiteral("2999-") + QString(99, QChar(u'é')));
    });

    // A select statement opened again after its rows ran out.
    Transaction rt = db->begin();
    // :A is used twice and bound once; reopening after the first loop checks that a finished
    // select can be opened again with a new value.
    Statement select(*db, rt, QStringLiteral("SELECT N FROM NOMES WHERE N BETWEEN :A AND :A + 2 ORDER BY N"));
    const QList<int> expected[] = {{10, 11, 12}, {20, 22}}; // 21 has no N
    for (const QList<int> &rows : expected) {
        select.bind(QStringLiteral("A"), rows.first());
        Cursor c = select.open();
        QList<int> seen;
        while (c.next())
            seen << c.integer(0);
        EXPECT_EQ(seen, rows);
    }
    db->execute(QStringLiteral("DELETE FROM NOMES"));
}

TEST_F(FbTest, ColumnsByNameOrAlias)
{
    firstRow(QStringLiteral("SELECT ID AS codigo, VC, 1 AS \"Misto\" FROM TIPOS WHERE ID = 1"), {}, [](const Cursor &c) {
        EXPECT_EQ(c.columnCount(), 3);
        // An unquoted alias comes back in upper case, yet the lookups below find it in any case.
        EXPECT_EQ(c.columnName(0), QStringLiteral("CODIGO"));
        EXPECT_EQ(c.indexOf(QStringLiteral("codigo")), 0);
        EXPECT_EQ(c.indexOf(QStringLiteral("vc")), 1);
        // The quoted alias keeps its mixed case and is found by that exact name.
        EXPECT_EQ(c.indexOf(QStringLiteral("Misto")), 2);
        EXPECT_EQ(c.indexOf(QStringLiteral("NENHUMA")), -1);
        EXPECT_THROW(c.text(QStringLiteral("NENHUMA")), Error);
        // An index past the three columns throws, just as an unknown name does.
        EXPECT_THROW(c.text(7), Error);
    });
}

TEST(Decimal, Text)
{
    const struct
    {
        qint64 value;
        int scale;
        const char *text;
    } cases[] = {{123450, 2, "1234.50"}, {-5, 2, "-0.05"}, {12, 0, "12"}, {0, 2, "0.00"},
                 {-9223372036854775807LL - 1, 0, "-9223372036854775808"}, {1, 18, "0.000000000000000001"}};
    // The unscaled value is shown with scale digits after the point: -5 at scale 2 keeps its sign
    // as -0.05, 0 keeps two zeros, and the smallest qint64 prints in full.
    for (const auto &c : cases)
        EXPECT_EQ((Decimal{c.value, c.scale}.toString()), QLatin1String(c.text)) << c.text;
    EXPECT_EQ((Decimal{-5, 2}.toDouble()), -0.05);
}

// A statement with its values written in as literals selects what the bound statement selects.
TEST_F(FbTest, LiteralStatementSelectsWhatTheBoundOneSelects)
{
    // The doubled quote stores a name with an apostrophe, which literalSql must escape again when
    // it writes the value into the text.
    db->execute(QStringLiteral("INSERT INTO NOMES (NOME, N) VALUES ('D''ÁVILA', 2009)"));
    // The line comment on the first line holds :NOME; if the newline were kept in the literal
    // text, the comment would swallow the rest, so the output must be on one line with the comment
    // removed.
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM TIPOS T, NOMES M -- :NOME\n"
        "WHERE T.DT <= :DIA AND EXTRACT(MONTH FROM T.DT) <= :MES AND EXTRACT(YEAR FROM T.DT) = :ANO\n"
        "  AND T.TS < :QUANDO AND T.D < :VALOR AND T.I = :I AND M.NOME = :NOME AND M.N = :ANO");
    // Only the date and month change between cases; the other parameters always match row 1 and
    // the inserted NOMES row.
    const struct
    {
        QDate dia;
        const char *mes;
        qint64 expected;
    } cases[] = {{QDate(2009, 12, 31), "12", 1}, {QDate(2009, 12, 30), "12", 0}, {QDate(2009, 12, 31), "11", 0}};
    for (const auto &c : cases) {
        // QUANDO is 500 ms after row 1's timestamp, so T.TS < :QUANDO holds only if the
        // milliseconds survive in both forms.
        const Params params{{QStringLiteral("DIA"), c.dia},
                            {QStringLiteral("MES"), QString::fromLatin1(c.mes)},
                            {QStringLiteral("ANO"), QStringLiteral("2009")},
                            {QStringLiteral("QUANDO"), QDateTime(QDate(2009, 2, 28), QTime(13, 45, 7, 500))},
                            {QStringLiteral("VALOR"), 1234.75},
                            {QStringLiteral("I"), 2147483647},
                            {QStringLiteral("NOME"), QStringLiteral("D'ÁVILA")}};
        // Writes each value into the statement as a literal, for comparison with the bound
        // statement.
        const QString literal = literalSql(sql, params);
        EXPECT_FALSE(literal.contains(QLatin1Char('\n')));
        EXPECT_EQ(count(sql, params), c.expected) << c.dia.toString().toStdString();
        // Both forms must give the same count, so the literals compare the way the bound values
        // do.
        EXPECT_EQ(count(literal, {}), c.expected) << literal.toStdString();
    }
    db->execute(QStringLiteral("DELETE FROM NOMES"));
}
