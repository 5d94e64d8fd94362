/*
 * Tests GERA_XML, which writes an OutputTable to "<name>.xml" in the run state's destination
 * folder. Each test compares the exact bytes: a UTF-8 declaration, a root element named after the
 * file, and one "Elem<name>" element per record with one line per field, all lines ending in CRLF.
 * They cover how null, cut, escaped and control characters come out, and how an existing file of
 * the same name is replaced. They also cover how state.Cancelado, set before or during the
 * writing, leaves the old file whole, and the ArquivoError thrown when the file cannot be created
 * or filled. Other tests exercise OutputTable's record API (fill in any order, overwrite, setNull,
 * removeLast, retain).
 */
#include "generation/xmlwriter.h"

#include "generation/outputtable.h"
#include "generation/runstate.h"
#include "support/testinstallation.h"
#include "support/tmpfsmount.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace sigap;
using sigap::test::RecordingMessages;

namespace {

// Returns a marker instead of empty bytes when the file is absent, so an absent file never equals
// an expected empty result.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// On failure the fatal assertion leaves only this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Joins lines with CRLF after each one, the last included.
QByteArray crlf(std::initializer_list<const char *> lines)
{
    QByteArray out;
    for (const char *l : lines)
        out.append(l).append("\r\n");
    return out;
}

// Each test writes into its own temporary folder, set as the run state's destination.
class XmlWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The destination is given with a trailing separator. The missing-folder test builds its
        // path the same way.
        state.PastaDestino = dir.path() + QLatin1Char('/');
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    RunState state;
    RecordingMessages messages;
};

// Field widths are 4 for the exercise, 2 for the organ code and 60 for the name. The integer and
// date fields take none.
OutputTable orgaoTable()
{
    return OutputTable({{"orgCodigoEntidade", FieldKind::Integer},
                        {"orgMesAnoMovimento", FieldKind::Date},
                        {"orgExercicio", FieldKind::Text, 4},
                        {"orgCodigoOrgao", FieldKind::Text, 2},
                        {"orgNomeOrgao", FieldKind::Text, 60}});
}

} // namespace

TEST_F(XmlWriter, EmptyTableGivesThreeLines)
{
    OutputTable table = orgaoTable();
    // The first argument names the file, the root element and, prefixed with "Elem", each record
    // element.
    const WriteResult result = GERA_XML("Orgao", table, state, messages);
    // The result converts to true on success, and records counts the records written.
    EXPECT_TRUE(result);
    EXPECT_EQ(readAll(file("Orgao.xml")), crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Orgao>", "</Orgao>"}));
    EXPECT_EQ(result.records, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(XmlWriter, RecordsFieldsAndValueKinds)
{
    OutputTable table = orgaoTable();
    Record r = table.append();
    r.setInteger(0, 12);
    r.setDate(1, QDate(2009, 1, 31));
    r.setText(2, "2009");
    r.setText(3, "01");
    r.setText(4, "CAMARA MUNICIPAL");
    Record n = table.append(); // null integer, null date, empty and null texts
    n.setDate(1, QDate());
    n.setText(2, "");
    // "123" is longer than the width of 2, so it is cut to "12".
    n.setText(3, "123");
    n.setInteger(0, 12);
    // setNull after a value clears it. A null integer, an invalid date, an empty text and a field
    // never set all give empty elements.
    n.setNull(0);

    const WriteResult result = GERA_XML("Orgao", table, state, messages);
    ASSERT_TRUE(result);
    EXPECT_EQ(readAll(file("Orgao.xml")), crlf({
                                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                              "<Orgao>",
                                              "<ElemOrgao>",
                                              "<orgCodigoEntidade>12</orgCodigoEntidade>",
                                              "<orgMesAnoMovimento>2009-01-31</orgMesAnoMovimento>",
                                              "<orgExercicio>2009</orgExercicio>",
                                              "<orgCodigoOrgao>01</orgCodigoOrgao>",
                                              "<orgNomeOrgao>CAMARA MUNICIPAL</orgNomeOrgao>",
                                              "</ElemOrgao>",
                                              "<ElemOrgao>",
                                              "<orgCodigoEntidade></orgCodigoEntidade>",
                                              "<orgMesAnoMovimento></orgMesAnoMovimento>",
                                              "<orgExercicio></orgExercicio>",
                                              "<orgCodigoOrgao>12</orgCodigoOrgao>", // cut to 2
                                              "<orgNomeOrgao></orgNomeOrgao>",
                                              "</ElemOrgao>",
                                              "</Orgao>",
                                          }));
    EXPECT_EQ(result.records, 2);
}

TEST_F(XmlWriter, DatesTimestampsAndIntegers)
{
    OutputTable table({{"d", FieldKind::Date}, {"t", FieldKind::Timestamp}, {"i", FieldKind::Integer}});
    Record a = table.append();
    // A timestamp is written as its date only, so 14:30 on 31 January gives 2009-01-31. The date
    // of a, never set, comes out empty.
    a.setTimestamp(1, QDateTime(QDate(2009, 1, 31), QTime(14, 30)));
    a.setInteger(2, -5);
    Record b = table.append();
    b.setDate(0, QDate(2009, 12, 1));
    // An invalid timestamp comes out empty, while integer 0 is written as 0, not empty.
    b.setTimestamp(1, QDateTime());
    b.setInteger(2, 0);
    ASSERT_TRUE(GERA_XML("D", table, state, messages));
    EXPECT_EQ(readAll(file("D.xml")),
              crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<D>", "<ElemD>", "<d></d>", "<t>2009-01-31</t>",
                    "<i>-5</i>", "</ElemD>", "<ElemD>", "<d>2009-12-01</d>", "<t></t>", "<i>0</i>", "</ElemD>", "</D>"}));
}

TEST_F(XmlWriter, ValuesAreEscapedAndWrittenInUtf8)
{
    OutputTable table({{"t", FieldKind::Text, 100}});
    // Only <, > and & are escaped. Quotes and apostrophes stay as they are, and non-ASCII letters
    // go out as UTF-8.
    table.append().setText(0, QString::fromUtf8("A<B>&C \"q\" 'a' Å ç €"));
    ASSERT_TRUE(GERA_XML("T", table, state, messages));
    const QByteArray expected = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<T>\r\n<ElemT>\r\n<t>")
        + "A&lt;B&gt;&amp;C \"q\" 'a' \xC3\x85 \xC3\xA7 \xE2\x82\xAC" + "</t>\r\n</ElemT>\r\n</T>\r\n";
    EXPECT_EQ(readAll(file("T.xml")), expected);

    EXPECT_EQ(xmlValue(QString::fromUtf8("Å")), QByteArray("\xC3\x85"));
    EXPECT_EQ(xmlValue("a&&b"), QByteArray("a&amp;&amp;b"));
    // A character outside the basic plane, held as a surrogate pair, becomes its four UTF-8 bytes.
    EXPECT_EQ(xmlValue(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("\xF0\x9F\x98\x80"));
    // A lone high surrogate becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(xmlValue(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));
}

// A value taken as it is (not through the text normaliser) still gives a well-formed file with
// one element per line: tab, CR and LF become blanks; other controls and non-characters go.
TEST_F(XmlWriter, ControlCharactersNeverReachTheFile)
{
    OutputTable table({{"t", FieldKind::Text, 100}, {"u", FieldKind::Text, 100}});
    Record r = table.append();
    // Traced: tab, CR and LF each become one blank, giving "a b  c". Then 0x01 and 0x1F vanish,
    // giving "cd", and the ">" of "]]>" is escaped.
    r.setText(0, QStringLiteral("a\tb\r\nc") + QChar(1) + QChar(0x1F) + QStringLiteral("d]]>e"));
    // U+FFFE, U+FFFF, DEL and U+0085 are dropped. The no-break space U+00A0 stays, written as C2
    // A0.
    r.setText(1, QStringLiteral("x") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0x7F) + QChar(0x85) + QStringLiteral("y")
                   + QChar(0xA0) + QStringLiteral("z"));
    ASSERT_TRUE(GERA_XML("T", table, state, messages));
    const QByteArray bytes = readAll(file("T.xml"));
    EXPECT_EQ(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<T>\r\n<ElemT>\r\n"
                                "<t>a b  cd]]&gt;e</t>\r\n<u>xy\xC2\xA0z</u>\r\n</ElemT>\r\n</T>\r\n"));
    // Reads the whole file to prove it is well-formed.
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST_F(XmlWriter, ExistingFileIsReplacedMatchingNameWithoutCase)
{
    // An upper-case name holding 5000 bytes. Afterwards only "Orgao.xml" remains, with the new
    // content.
    writeFile(file("ORGAO.XML"), QByteArray(5000, 'x'));
    OutputTable table = orgaoTable();
    ASSERT_TRUE(GERA_XML("Orgao", table, state, messages));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Orgao.xml"});
    EXPECT_EQ(readAll(file("Orgao.xml")), crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Orgao>", "</Orgao>"}));
}

TEST_F(XmlWriter, CancelBeforeTheCallTouchesNothing)
{
    writeFile(file("Orgao.xml"), "previous");
    OutputTable table = orgaoTable();
    table.append().setText(2, "2009");
    // Cancelled before the call: the result is false with no records, the old file is unchanged,
    // and no new file appears, for this name and for a second one.
    state.Cancelado = 1;
    const WriteResult result = GERA_XML("Orgao", table, state, messages);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.records, 0);
    EXPECT_EQ(readAll(file("Orgao.xml")), QByteArray("previous"));
    EXPECT_FALSE(QFile::exists(file("Other.xml")));
    EXPECT_FALSE(GERA_XML("Other", table, state, messages));
    EXPECT_FALSE(QFile::exists(file("Other.xml")));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A cancel in the middle of the writing leaves no part of the new file: the old file of that
// name stays as it was, and no temporary file is left.
TEST_F(XmlWriter, CancelMidwayLeavesTheOldFile)
{
    writeFile(file("N.xml"), "old file");
    OutputTable table({{"n", FieldKind::Integer}});
    for (int i = 1; i <= 3; ++i)
        table.append().setInteger(0, i);
    int calls = 0;
    // The callback sets Cancelado on its second call. The writing stops without replacing the old
    // file.
    const WriteResult result = GERA_XML("N", table, state, messages, [&] {
        if (++calls == 2)
            state.Cancelado = 1;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(readAll(file("N.xml")), "old file");
    // No temporary file is left beside the old file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"N.xml"});
    // The third record was counted before the cancel was seen.
    EXPECT_EQ(result.records, 3);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A file that cannot be created is an error naming the file, for the run to stop on.
TEST_F(XmlWriter, MissingFolderThrowsNamingTheFile)
{
    // A destination folder that does not exist.
    state.PastaDestino = dir.filePath("nao-existe") + QLatin1Char('/');
    OutputTable table = orgaoTable();
    table.append();
    try {
        GERA_XML("Orgao", table, state, messages);
        FAIL() << "no error";
    } catch (const ArquivoError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível criar o arquivo \"")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nao-existe/Orgao.xml"))) << e.message().toStdString();
    }
    // The failure comes only as the exception: no message is shown and the folder is not created.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(QDir(dir.filePath("nao-existe")).exists());
}

TEST_F(XmlWriter, LargeTableIsWrittenWhole)
{
    // Enough records to pass the write buffer several times.
    OutputTable table({{"a", FieldKind::Integer}, {"b", FieldKind::Text, 40}, {"c", FieldKind::Date}});
    // The expected bytes are built alongside the table, exactly as the writer must produce them.
    QByteArray expected = crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Big>"});
    const int rows = 40000;
    for (int i = 0; i < rows; ++i) {
        Record r = table.append();
        r.setInteger(0, i);
        r.setText(1, QString::fromUtf8("JOÃO & FILHOS %1").arg(i));
        // Dates cycle through the year 2009 by i mod 365.
        r.setDate(2, QDate(2009, 1, 1).addDays(i % 365));
        expected += "<ElemBig>\r\n<a>" + QByteArray::number(i) + "</a>\r\n<b>JO\xC3\x83O &amp; FILHOS "
            + QByteArray::number(i) + "</b>\r\n<c>" + QDate(2009, 1, 1).addDays(i % 365).toString("yyyy-MM-dd").toLatin1()
            + "</c>\r\n</ElemBig>\r\n";
    }
    expected += "</Big>\r\n";
    const WriteResult result = GERA_XML("Big", table, state, messages);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.records, rows);
    const QByteArray written = readAll(file("Big.xml"));
    // Sizes are compared first for a short failure message. EXPECT_TRUE on equality avoids
    // printing two large byte arrays.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST_F(XmlWriter, TableKeepsCellsWhateverTheOrderOfFilling)
{
    // Multi-byte letters throughout: cells are cut in characters and located in bytes.
    const QString letters = QString::fromUtf8("ábçdéfgh");
    OutputTable table({{"a", FieldKind::Text, 5}, {"b", FieldKind::Integer}, {"c", FieldKind::Text}, {"d", FieldKind::Date}});
    // Five rows. Column a takes the first i+2 letters cut to 5 (áb, ábç, ábçd, null for i=3,
    // ábçdé), b ends at i*100, and c ends at é followed by i.
    for (int i = 0; i < 5; ++i) {
        Record r = table.append();
        r.setText(2, QString::fromUtf8("çç%1").arg(i));  // out of field order
        r.setText(0, letters.left(i + 2));               // cut to 5 characters
        r.setInteger(1, i);
        r.setInteger(1, i * 100);                        // overwritten, longer
        r.setText(2, QString::fromUtf8("é%1").arg(i));   // overwritten, shorter
        if (i == 3)
            r.setNull(0);                                // a value made null again
        r.setDate(3, QDate(2009, 1, 1 + i));
        EXPECT_EQ(r.text(0), i == 3 ? QString() : letters.left(qMin(i + 2, 5)));
        EXPECT_EQ(r.isNull(0), i == 3);
        EXPECT_EQ(r.text(2), QString::fromUtf8("é%1").arg(i));
    }
    // A row appended and then removed leaves the count at five.
    table.append().setText(2, "removed");
    table.removeLast();
    // Drops the rows whose integer reads "100" or "200" (i = 1 and 2), leaving i = 0, 3 and 4.
    table.retain([](const Record &r) { return r.text(1) != "100" && r.text(1) != "200"; });
    ASSERT_EQ(table.rowCount(), 3);
    // Row 1 is now i=3, with column a null. Row 2 is i=4, dated 5 January.
    EXPECT_TRUE(table.isNull(1, 0));
    EXPECT_EQ(table.value(2, 3), "2009-01-05");

    ASSERT_TRUE(GERA_XML("R", table, state, messages));
    EXPECT_EQ(readAll(file("R.xml")),
              crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<R>",
                    "<ElemR>", "<a>áb</a>", "<b>0</b>", "<c>é0</c>", "<d>2009-01-01</d>", "</ElemR>",
                    "<ElemR>", "<a></a>", "<b>300</b>", "<c>é3</c>", "<d>2009-01-04</d>", "</ElemR>",
                    "<ElemR>", "<a>ábçdé</a>", "<b>400</b>", "<c>é4</c>", "<d>2009-01-05</d>", "</ElemR>",
                    "</R>"}));
}

// A disk that fills up in the middle of the file: an error naming the file and the reason;
// the old file stays whole and no temporary file is left.
TEST_F(XmlWriter, AFullDiskThrowsAndKeepsTheOldFile)
{
    // Mounts an 8 KiB tmpfs over the temporary folder. Mounting needs root, so otherwise the test
    // is skipped.
    test::TmpfsMount disk(dir.path(), "size=8k,mode=0777");
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root)";
    writeFile(file("Full.xml"), "old file");
    OutputTable table({{"t", FieldKind::Text, 100}});
    // 200 values of 100 characters, about 20 KB of text, more than the disk holds.
    for (int i = 0; i < 200; ++i)
        table.append().setText(0, QString(100, QLatin1Char('x')));
    try {
        GERA_XML("Full", table, state, messages);
        FAIL() << "no error";
    } catch (const ArquivoError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"")))
            << e.message().toStdString();
        // The message names the file and the system's reason.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Full.xml\": No space left on device")))
            << e.message().toStdString();
    }
    // The old file survives whole, and no temporary file is left.
    EXPECT_EQ(readAll(file("Full.xml")), "old file");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Full.xml"});
}
