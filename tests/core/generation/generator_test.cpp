// The shared generator driver: entity filter, rows taking part, record numbers, parameters,
// counts, the writer and a cancel in the middle of a file.
#include "runfixture.h"

#include "data/database.h"
#include "generation/generator.h"

#include <gtest/gtest.h>

namespace sigap::test {
namespace {

class Driver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.exec(QStringLiteral("CREATE TABLE FONTE (EMPRESA INTEGER, NOME VARCHAR(20), MES SMALLINT, ANO VARCHAR(4))"));
        const QList<QVariantList> rows = {{1, "ALFA", 1, "2009"},     {2, "BETA LONGO", 1, "2009"},
                                          {2, "IGNORAR", 1, "2009"},  {1, "XIS", 2, "2009"},
                                          {2, "XAROPE", 1, "2009"},   {2, "GAMA", 3, "2009"},
                                          {2, "VELHO", 1, "2008"}};
        for (const QVariantList &r : rows)
            inst.insert(QStringLiteral("FONTE"), {{"EMPRESA", r[0]}, {"NOME", r[1]}, {"MES", r[2]}, {"ANO", r[3]}});
        db = inst.database();
        newRun();
    }

    // A fresh run for February 2009, all entities, into the output folder.
    void newRun()
    {
        run = std::make_unique<GenerationRun>(*db, messages, observer);
        RunState &s = run->state();
        s.Entidade = QStringLiteral("00");
        s.setPeriodo(QStringLiteral("02"), QStringLiteral("2009"));
        s.PastaDestino = out.path() + QLatin1Char('/');
    }

    // Records of the rows of the year up to the month; a name starting with "X" is a defect,
    // checked on the value as stored (cut to five characters).
    FileFamily family() const
    {
        FileFamily s;
        s.routine = QStringLiteral("Fonte");
        s.listName = QStringLiteral("FONTE.XML");
        s.writerName = QStringLiteral("Fonte");
        s.logName = QStringLiteral("FONTES.XML");
        s.sql = QStringLiteral("SELECT EMPRESA, NOME FROM FONTE WHERE MES <= :MES AND ANO = :ANO ORDER BY NOME");
        s.fields = {{QStringLiteral("fonEmpresa"), FieldKind::Integer, 0},
                    {QStringLiteral("fonMesAnoMovimento"), FieldKind::Date, 0},
                    {QStringLiteral("fonNome"), FieldKind::Text, 5}};
        s.takesPart = [](const SourceRow &row) { return row.text(QStringLiteral("NOME")) != QLatin1String("IGNORAR"); };
        s.fill = [](const SourceRow &row, Record &record, FillContext &context) {
            record.setInteger(0, row.int64(QStringLiteral("EMPRESA")));
            record.setDate(1, context.movementDate());
            record.setText(2, row.text(QStringLiteral("NOME")));
            if (record.text(2).startsWith(QLatin1Char('X')))
                context.log(QStringLiteral("NOME COM X: ") + record.text(2), QStringLiteral("CADASTRO"));
        };
        return s;
    }

    QString file() const { return QString::fromUtf8(readBytes(out.path() + QStringLiteral("/Fonte.xml"))); }

    TempInstallation inst;
    std::unique_ptr<Database> db;
    QTemporaryDir out;
    RecordingMessages messages;
    RecordingObserver observer;
    std::unique_ptr<GenerationRun> run;
};

const QStringList kFields = {"fonEmpresa", "fonMesAnoMovimento", "fonNome"};
const QString kMov = QStringLiteral("2009-02-28");

TEST_F(Driver, RowsTakingPartAreNumberedInOrder)
{
    // An older file of the same name in another case is replaced.
    writeBytes(out.path() + QStringLiteral("/FONTE.xml"), "old");
    runGenerator(family(), *run);

    EXPECT_EQ(folderFiles(out.path()), QStringList{QStringLiteral("Fonte.xml")});
    EXPECT_EQ(file(), sigapFile(QStringLiteral("Fonte"), kFields,
                                {{"1", kMov, "ALFA"}, {"2", kMov, "BETA "}, {"2", kMov, "XAROP"}, {"1", kMov, "XIS"}}));
    // Positions among the rows that take part ("IGNORAR" does not).
    ASSERT_EQ(run->log().size(), 2);
    EXPECT_EQ(run->log()[0].ARQUIVO, QStringLiteral("FONTES.XML"));
    EXPECT_EQ(run->log()[0].LINHA, 3);
    EXPECT_EQ(run->log()[0].DESCRICAO, QStringLiteral("NOME COM X: XAROP"));
    EXPECT_EQ(run->log()[1].LINHA, 4);
    EXPECT_TRUE(run->state().ErroNaGeracao);

    ASSERT_EQ(run->files().size(), 1);
    const FileRow &row = run->files()[0];
    EXPECT_EQ(row.name, QStringLiteral("FONTE.XML"));
    EXPECT_TRUE(row.closed);
    EXPECT_EQ(row.count, 4);
    EXPECT_EQ(row.status, FileStatus::WithErrors);
    EXPECT_EQ(row.date, QDate::currentDate());
    EXPECT_EQ(row.bytes, QFileInfo(out.path() + QStringLiteral("/Fonte.xml")).size());
    EXPECT_EQ(observer.fileDone, 4);
}

TEST_F(Driver, EntityFilterComparesNumbers)
{
    run->state().Entidade = QStringLiteral("02");
    runGenerator(family(), *run);
    EXPECT_EQ(file(), sigapFile(QStringLiteral("Fonte"), kFields, {{"2", kMov, "BETA "}, {"2", kMov, "XAROP"}}));
    ASSERT_EQ(run->log().size(), 1);
    EXPECT_EQ(run->log()[0].LINHA, 2);

    // A statement without EMPRESA cannot be filtered by entity: an error, not every row.
    FileFamily withoutEntity = family();
    withoutEntity.sql = QStringLiteral("SELECT NOME FROM FONTE");
    withoutEntity.fill = [](const SourceRow &, Record &, FillContext &) {};
    EXPECT_THROW(runGenerator(withoutEntity, *run), fb::Error);
}

TEST_F(Driver, CountShownInTheList)
{
    struct Case
    {
        FileFamily::Count count;
        bool keep;
        int expected;
        int records;
    };
    // Four rows take part; the keep filter drops the two "X" names before writing.
    const Case cases[] = {{FileFamily::Count::SourceRows, true, 4, 2},
                          {FileFamily::Count::Written, true, 2, 2},
                          {FileFamily::Count::Written, false, 4, 4},
                          {FileFamily::Count::Zero, false, 0, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        FileFamily s = family();
        s.count = c.count;
        if (c.keep)
            s.keep = [](const Record &r) { return !r.text(2).startsWith(QLatin1Char('X')); };
        runGenerator(s, *run);
        EXPECT_EQ(run->files().last().count, c.expected);
        EXPECT_EQ(file().count(QStringLiteral("<ElemFonte>")), c.records);
        EXPECT_EQ(run->files().last().status, c.expected == 0 ? FileStatus::NoRecords : FileStatus::WithErrors);
    }
}

TEST_F(Driver, ParametersBoundOnlyWhereUsed)
{
    // Only :ANO in the statement: MES is not bound, and no error arises from it.
    FileFamily s = family();
    s.sql = QStringLiteral("SELECT EMPRESA, NOME FROM FONTE WHERE ANO = :ANO AND NOME <> 'IGNORAR' ORDER BY NOME");
    runGenerator(s, *run);
    EXPECT_EQ(run->files().last().count, 5); // GAMA of March counts: no month in the statement

    // Parameters of the file's own.
    s.params = [](const RunState &) { return fb::Params{{"ANO", "2008"}}; };
    runGenerator(s, *run);
    EXPECT_EQ(file(), sigapFile(QStringLiteral("Fonte"), kFields, {{"2", kMov, "VELHO"}}));
}

TEST_F(Driver, CancelStopsTheFileAtOnce)
{
    writeBytes(out.path() + QStringLiteral("/Fonte.xml"), "previous run");
    observer.onProcessEvents = [&] {
        if (observer.fileDone == 2)
            run->state().Cancelado = 1;
    };
    runGenerator(family(), *run);
    // Neither written nor closed; the previous file stays as it was.
    EXPECT_EQ(folderFiles(out.path()), QStringList{QStringLiteral("Fonte.xml")});
    EXPECT_EQ(readBytes(out.path() + QStringLiteral("/Fonte.xml")), "previous run");
    ASSERT_EQ(run->files().size(), 1);
    EXPECT_FALSE(run->files()[0].closed);
    EXPECT_EQ(run->files()[0].status, FileStatus::Filling);
    EXPECT_EQ(observer.fileDone, 2);

    // Once cancelled, a generator does nothing at all.
    runGenerator(family(), *run);
    EXPECT_EQ(run->files().size(), 1);

    // A file-specific routine replaces the whole pattern.
    run->state().Cancelado = 0;
    int called = 0;
    FileFamily custom = family();
    custom.custom = [&](GenerationRun &) { ++called; };
    runGenerator(custom, *run);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(run->files().size(), 1);
}

// The cancel is seen as soon as the file's row is added, once the statement is prepared,
// and while its rows are read: a cancel during a long read does not wait for its end, and
// no record is filled after it.
TEST_F(Driver, CancelIsSeenBeforeAndWhileTheSourceIsRead)
{
    FileFamily s = family();
    // A thousand rows, read a few hundred at a time between two looks at the cancel flag.
    s.sql = QStringLiteral("WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL "
                           "SELECT I + 1 FROM N WHERE I < 1000) SELECT I AS EMPRESA, 'NOME' AS NOME FROM N");
    int filled = 0;
    s.fill = [&](const SourceRow &, Record &, FillContext &) { ++filled; };

    // The looks at the flag before the first record: after the row is added, after the
    // statement is prepared, and every few hundred rows read.
    int looks = 0;
    observer.onProcessEvents = [&] { ++looks; };
    runGenerator(s, *run);
    ASSERT_EQ(filled, 1000);
    const int looksOfAFullRun = looks;

    for (int at = 1; at <= 4; ++at) {
        SCOPED_TRACE(at);
        newRun();
        filled = 0;
        looks = 0;
        observer.onProcessEvents = [&] {
            if (++looks == at)
                run->state().Cancelado = 1;
        };
        runGenerator(s, *run);
        EXPECT_EQ(filled, 0);
        EXPECT_EQ(looks, at) << "nothing more was read or filled after the cancel";
        EXPECT_FALSE(run->files()[0].closed);
    }
    EXPECT_GT(looksOfAFullRun, 1000 + 4);
}

// Within a run's unit of work the next file's source is read on a second thread while the
// file before it is filled and written. What the user sees must not show it.
class ReadAhead : public Driver
{
protected:
    // A file of the year's rows named `name`, reading `sql`.
    FileFamily named(const QString &name, const QString &sql) const
    {
        FileFamily s = family();
        s.listName = name.toUpper() + QStringLiteral(".XML");
        s.writerName = name;
        s.logName = name.toUpper() + QStringLiteral("S.XML");
        s.sql = sql;
        return s;
    }

    // Many rows, read a few hundred at a time between two looks at the stop flag.
    static QString manyRows(int n)
    {
        return QStringLiteral("WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL "
                              "SELECT I + 1 FROM N WHERE I < %1) SELECT I AS EMPRESA, 'NOME' AS NOME FROM N")
            .arg(n);
    }

    QStringList listed() const
    {
        QStringList rows;
        for (const FileRow &f : run->files())
            rows << f.name + (f.closed ? QStringLiteral(" fechado") : QStringLiteral(" aberto"));
        return rows;
    }
};

// A source that fails is read while the file before it is still being filled: its error
// reaches the caller only in its own turn, as the database raised it, after the earlier
// file was written and logged in full.
TEST_F(ReadAhead, AFailedReadingIsRaisedInItsOwnTurnWithTheDatabasesMessage)
{
    const QString broken = QStringLiteral("SELECT EMPRESA, NOME FROM TABELA_QUE_NAO_EXISTE");
    QString expected;
    try {
        db->rows(broken);
    } catch (const fb::Error &e) {
        expected = e.message();
    }
    ASSERT_FALSE(expected.isEmpty());

    const QVector<FileFamily> files = {family(), named(QStringLiteral("Quebrado"), broken),
                                       named(QStringLiteral("Depois"), manyRows(10))};
    Database::Work work(*db, fb::TransactionOptions::readSnapshot());
    int after = 0;
    try {
        runGenerators(files, *run, [&] { ++after; });
        ADD_FAILURE() << "the broken source did not fail";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_EQ(after, 1);
    EXPECT_EQ(listed(), (QStringList{"FONTE.XML fechado", "QUEBRADO.XML aberto"}));
    EXPECT_TRUE(QFileInfo::exists(out.path() + QStringLiteral("/Fonte.xml")));
    ASSERT_EQ(run->log().size(), 2);
    EXPECT_EQ(run->log()[0].DESCRICAO, QStringLiteral("NOME COM X: XAROP"));
    EXPECT_EQ(run->log()[1].DESCRICAO, QStringLiteral("NOME COM X: XIS"));
    // The run's transaction is whole: the reader left nothing open in it.
    EXPECT_EQ(db->rows(QStringLiteral("SELECT COUNT(*) AS N FROM FONTE")).value(0).value("N").toInt(), 7);
}

// A cancel while the next file is being read ahead, and a cancel while the run waits for a
// reading, each end the run at once: nothing more is filled or listed, and the reading stops
// (the run's transaction goes on usable). The second file's reading is held up by a row
// another user keeps locked, so that it is certainly in progress when the cancel comes; the
// other user gives the row up at the cancel.
TEST_F(ReadAhead, ACancelStopsTheReadingAheadAndTheWait)
{
    const struct
    {
        const char *when;
        int cancelAtRecord; // the record of the first file at which the cancel comes (0: none)
    } cases[] = {{"while the first file is filled", 2}, {"while the second file's rows are awaited", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        newRun();
        fb::Attachment otherUser = fb::Attachment::open(db->driverLocation());
        fb::Transaction holding = otherUser.begin();
        fb::Statement(otherUser, holding, QStringLiteral("UPDATE FONTE SET NOME = 'OUTRO' WHERE NOME = 'GAMA'")).execute();
        const auto cancel = [&] {
            run->state().Cancelado = 1;
            holding.rollback();
        };

        FileFamily first = named(QStringLiteral("Primeiro"), manyRows(5));
        int filled = 0;
        first.fill = [&](const SourceRow &, Record &, FillContext &) {
            if (++filled == c.cancelAtRecord)
                cancel();
        };
        FileFamily second = named(QStringLiteral("Segundo"), QStringLiteral("SELECT EMPRESA, NOME FROM FONTE WITH LOCK"));
        int filledSecond = 0;
        second.fill = [&](const SourceRow &, Record &, FillContext &) { ++filledSecond; };
        // The second file's first look at the cancel comes as its row is added; the next ones
        // while its rows are awaited.
        int looksAtSecond = 0;
        observer.onProcessEvents = [&] {
            if (observer.currentFile == QLatin1String("SEGUNDO.XML") && ++looksAtSecond == 2)
                cancel();
        };

        fb::TransactionOptions writing = fb::TransactionOptions::readSnapshot();
        writing.readOnly = false; // reads WITH LOCK
        Database::Work work(*db, writing);
        runGenerators({first, second, named(QStringLiteral("Terceiro"), manyRows(3))}, *run, {});
        EXPECT_EQ(filledSecond, 0);
        EXPECT_EQ(listed(), c.cancelAtRecord ? (QStringList{"PRIMEIRO.XML aberto"})
                                             : (QStringList{"PRIMEIRO.XML fechado", "SEGUNDO.XML aberto"}));
        EXPECT_EQ(db->rows(QStringLiteral("SELECT COUNT(*) AS N FROM FONTE")).value(0).value("N").toInt(), 7);
    }
}

// A reading ahead waits while the rows already read and not yet used are many; once the
// file that holds them is taken, the readings after it go on.
TEST_F(ReadAhead, ReadingsHeldBackByALargeFileGoOnOnceItIsTaken)
{
    // Some 200,000 rows of a hundred characters: more than the rows held ahead may take.
    const QString large = QStringLiteral(
        "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 60) "
        "SELECT A.I AS EMPRESA, CAST(RPAD('X', 100, 'Y') AS VARCHAR(100)) AS NOME FROM N A, N B, N C");
    QList<int> rows;
    const auto counting = [&](FileFamily f) {
        f.fill = [&rows](const SourceRow &, Record &, FillContext &context) {
            if (context.recordNumber() == 1)
                rows << 0;
            ++rows.last();
        };
        f.fields = {{QStringLiteral("fonEmpresa"), FieldKind::Integer, 0}};
        return f;
    };
    Database::Work work(*db, fb::TransactionOptions::readSnapshot());
    runGenerators({counting(named(QStringLiteral("Um"), manyRows(3))), counting(named(QStringLiteral("Grande"), large)),
                   counting(named(QStringLiteral("Dois"), manyRows(4))), counting(named(QStringLiteral("Tres"), manyRows(5)))},
                  *run, {});
    EXPECT_EQ(rows, (QList<int>{3, 216000, 4, 5}));
}

// A prepare() that changes what the sources read (the trial balance file's recomputation)
// comes before its own source and every later one, even though sources are read ahead.
TEST_F(ReadAhead, SourcesAfterAChangingPrepareSeeItsChange)
{
    const QString count = QStringLiteral("SELECT 1 AS EMPRESA, CAST(COUNT(*) AS VARCHAR(5)) AS NOME FROM FONTE");
    FileFamily changes = named(QStringLiteral("Muda"), count);
    changes.prepareChangesData = true;
    changes.prepare = [&](FillContext &context) {
        context.db().execute(QStringLiteral("INSERT INTO FONTE (EMPRESA, NOME, MES, ANO) VALUES (1, 'NOVO', 1, '2009')"));
    };
    QStringList seen;
    changes.fill = [&](const SourceRow &row, Record &, FillContext &) { seen << row.text(QStringLiteral("NOME")); };
    FileFamily later = named(QStringLiteral("Depois"), count);
    later.fill = changes.fill;
    FileFamily before = named(QStringLiteral("Antes"), count);
    before.fill = changes.fill;

    fb::TransactionOptions writing = fb::TransactionOptions::readSnapshot();
    writing.readOnly = false;
    Database::Work work(*db, writing);
    runGenerators({before, changes, later}, *run, {});
    EXPECT_EQ(seen, (QStringList{"7", "8", "8"}));
}

} // namespace
} // namespace sigap::test
