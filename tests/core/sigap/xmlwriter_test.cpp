/*
 * Checks GERA_XML, which writes an OutputTable to "<name>.xml" in the run's destination folder as
 * CRLF-ended lines. The file holds a UTF-8 declaration, a root element named after the file, and
 * per record an "Elem<name>" element with one child per field. The fixture gives each test a fresh
 * temporary folder. RunState carries the destination and the cancel flag, and a message recorder
 * collects the errors the writer reports. The tests cover field kinds, text widths, escaping,
 * cancelling before and during a run, replacing an existing file, and failures when opening or
 * writing.
 */
#include "sigap/xmlwriter.h"

#include "sigap/outputtable.h"
#include "sigap/runstate.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace sigap;
using sigap::test::RecordingMessages;

namespace {

// "<missing>" turns an absent file into a readable mismatch in the comparison instead of an empty
// array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// The ASSERT inside this void helper returns only from the helper, so the calling test goes on
// even when the file could not be made.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Joins lines with CRLF after each one, the last included.
QByteArray crlf(std::initializer_list<const char *> lines)
{
    // crlf({"a", "b"}) gives "a\r\nb\r\n", the ending the writer puts on every line.
    QByteArray out;
    for (const char *l : lines)
        out.append(l).append("\r\n");
    return out;
}

class XmlWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The destination is given ending in a slash, the same form the missing-folder test uses.
        state.PastaDestino = dir.path() + QLatin1Char('/');
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    // QTemporaryDir removes its folder when the fixture is destroyed, so no test sees another
    // test's files.
    QTemporaryDir dir;
    RunState state;
    // messages.shown keeps each reported message with its icon, title and text, which the tests
    // inspect instead of a dialog.
    RecordingMessages messages;
};

// The text widths 4, 2 and 60 cut longer values; the second record in RecordsFieldsAndValueKinds
// shows "123" cut to "12".
OutputTable orgaoTable()
{
    return OutputTable({{"orgCodigoEntidade", FieldKind::Integer},
                        {"orgMesAnoMovimento", FieldKind::Date},
                        {"orgExercicio", FieldKind::Text, 4},
                        {"orgCodigoOrgao", FieldKind::Text, 2},
                        {"orgNomeOrgao", FieldKind::Text, 60}});
}

} // namespace

// With no records the file still has the declaration and the empty root. The result tests true,
// the count is zero and nothing is reported.
TEST_F(XmlWriter, EmptyTableGivesThreeLines)
{
    OutputTable table = orgaoTable();
    const WriteResult result = GERA_XML("Orgao", table, state, messages);
    EXPECT_TRUE(result);
    EXPECT_EQ(readAll(file("Orgao.xml")), crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Orgao>", "</Orgao>"}));
    EXPECT_EQ(result.records, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A field set and then made null, a field never set, an invalid date and an empty text all come
// out as an empty element. Dates are written as yyyy-MM-dd, and a cut keeps the leading
// characters.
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
    n.setText(3, "123");
    n.setInteger(0, 12);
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

// A timestamp is written as its date only, without the time. An invalid QDateTime or QDate and an
// unset date column give empty elements.
TEST_F(XmlWriter, DatesTimestampsAndIntegers)
{
    OutputTable table({{"d", FieldKind::Date}, {"t", FieldKind::Timestamp}, {"i", FieldKind::Integer}});
    Record a = table.append();
    a.setTimestamp(1, QDateTime(QDate(2009, 1, 31), QTime(14, 30)));
    a.setInteger(2, -5);
    Record b = table.append();
    b.setDate(0, QDate(2009, 12, 1));
    b.setTimestamp(1, QDateTime());
    b.setInteger(2, 0);
    ASSERT_TRUE(GERA_XML("D", table, state, messages));
    EXPECT_EQ(readAll(file("D.xml")),
              crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<D>", "<ElemD>", "<d></d>", "<t>2009-01-31</t>",
                    "<i>-5</i>", "</ElemD>", "<ElemD>", "<d>2009-12-01</d>", "<t></t>", "<i>0</i>", "</ElemD>", "</D>"}));
}

// Only <, > and & are escaped; double quotes and apostrophes stay as they are. The text is encoded
// in UTF-8. A surrogate pair becomes one four-byte sequence, and a lone surrogate becomes the
// three bytes of the Unicode replacement character.
TEST_F(XmlWriter, ValuesAreEscapedAndWrittenInUtf8)
{
    OutputTable table({{"t", FieldKind::Text, 100}});
    table.append().setText(0, QString::fromUtf8("A<B>&C \"q\" 'a' Å ç €"));
    ASSERT_TRUE(GERA_XML("T", table, state, messages));
    const QByteArray expected = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<T>\r\n<ElemT>\r\n<t>")
        + "A&lt;B&gt;&amp;C \"q\" 'a' \xC3\x85 \xC3\xA7 \xE2\x82\xAC" + "</t>\r\n</ElemT>\r\n</T>\r\n";
    EXPECT_EQ(readAll(file("T.xml")), expected);

    EXPECT_EQ(xmlValue(QString::fromUtf8("Å")), QByteArray("\xC3\x85"));
    EXPECT_EQ(xmlValue("a&&b"), QByteArray("a&amp;&amp;b"));
    EXPECT_EQ(xmlValue(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("\xF0\x9F\x98\x80"));
    EXPECT_EQ(xmlValue(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));
}

// The existing "ORGAO.XML" is reused instead of a second file being created. Its 5000 bytes are
// cut down to exactly the new three lines.
TEST_F(XmlWriter, ExistingFileIsReplacedMatchingNameWithoutCase)
{
    writeFile(file("ORGAO.XML"), QByteArray(5000, 'x'));
    OutputTable table = orgaoTable();
    ASSERT_TRUE(GERA_XML("Orgao", table, state, messages));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ORGAO.XML"});
    EXPECT_EQ(readAll(file("ORGAO.XML")), crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Orgao>", "</Orgao>"}));
}

// With the cancel flag already set, the call returns false with no records, leaves the existing
// file alone, creates no new file and reports nothing. The second call shows the flag stays in
// effect.
TEST_F(XmlWriter, CancelBeforeTheCallTouchesNothing)
{
    writeFile(file("Orgao.xml"), "previous");
    OutputTable table = orgaoTable();
    table.append().setText(2, "2009");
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

TEST_F(XmlWriter, CancelMidwayKeepsWhatWasWritten)
{
    OutputTable table({{"n", FieldKind::Integer}});
    for (int i = 1; i <= 3; ++i)
        table.append().setInteger(0, i);
    // The callback is called once per record. Cancelling on its second call still lets the second
    // record's element be written, and the file is then left without its closing root tag.
    int calls = 0;
    const WriteResult result = GERA_XML("N", table, state, messages, [&] {
        if (++calls == 2)
            state.Cancelado = 1;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(readAll(file("N.xml")), crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<N>", "<ElemN>", "<n>1</n>",
                                            "</ElemN>", "<ElemN>", "<n>2</n>", "</ElemN>"}));
    // The third record was counted before the cancel was seen.
    EXPECT_EQ(result.records, 3);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(XmlWriter, MissingFolderIsReportedAndGivesFalse)
{
    // The folder does not exist, and the writer reports that instead of creating it.
    state.PastaDestino = dir.filePath("nao-existe") + QLatin1Char('/');
    OutputTable table = orgaoTable();
    table.append();
    EXPECT_FALSE(GERA_XML("Orgao", table, state, messages));
    ASSERT_EQ(messages.shown.size(), 1);
    const auto &m = messages.shown.first();
    EXPECT_EQ(m.icon, MessageIcon::Error);
    EXPECT_EQ(m.title, "TCE - RO (SIGAP)");
    const QString prefix = QStringLiteral("Ocorreu um erro ao gerar o arquivo XML para Orgao!\rErro: ");
    EXPECT_TRUE(m.text.startsWith(prefix)) << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith(QString::fromUtf8("\rArquivo será ignorado!"))) << m.text.toStdString();
    // The message lines are separated by "\r" only.
    EXPECT_FALSE(m.text.contains(QLatin1Char('\n')));
    EXPECT_TRUE(m.text.contains("nao-existe")) << m.text.toStdString(); // the error names the file
    EXPECT_FALSE(QDir(dir.filePath("nao-existe")).exists());
}

TEST_F(XmlWriter, LargeTableIsWrittenWhole)
{
    // Enough records to pass the write buffer several times.
    OutputTable table({{"a", FieldKind::Integer}, {"b", FieldKind::Text, 40}, {"c", FieldKind::Date}});
    QByteArray expected = crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Big>"});
    // The expected bytes are built alongside the rows, escaping and UTF-8 included, and i % 365
    // keeps the dates within one year.
    const int rows = 40000;
    for (int i = 0; i < rows; ++i) {
        Record r = table.append();
        r.setInteger(0, i);
        r.setText(1, QString::fromUtf8("JOÃO & FILHOS %1").arg(i));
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
    // Sizes are compared first for a short failure message, and the contents through EXPECT_TRUE
    // so that a mismatch does not print two multi-megabyte arrays.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST_F(XmlWriter, TableKeepsCellsWhateverTheOrderOfFilling)
{
    // Multi-byte letters throughout: cells are cut in characters and located in bytes.
    const QString letters = QString::fromUtf8("ábçdéfgh");
    // Fields are filled out of order, overwritten with longer and shorter values, and made null
    // again. The recorded values must still read back right.
    OutputTable table({{"a", FieldKind::Text, 5}, {"b", FieldKind::Integer}, {"c", FieldKind::Text}, {"d", FieldKind::Date}});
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
        // For i = 4, six letters are offered and the width of 5 keeps "ábçdé".
        EXPECT_EQ(r.text(0), i == 3 ? QString() : letters.left(qMin(i + 2, 5)));
        EXPECT_EQ(r.isNull(0), i == 3);
        EXPECT_EQ(r.text(2), QString::fromUtf8("é%1").arg(i));
    }
    table.append().setText(2, "removed");
    // removeLast drops the row appended just before, so it never reaches the file.
    table.removeLast();
    // retain keeps the rows for which the predicate is true. The integer field reads back as text,
    // so the rows holding 100 and 200 (i = 1 and 2) go and i = 0, 3 and 4 remain.
    table.retain([](const Record &r) { return r.text(1) != "100" && r.text(1) != "200"; });
    ASSERT_EQ(table.rowCount(), 3);
    // Row 1 is now the former i = 3, whose first field was made null; row 2 is i = 4 with the date
    // 2009-01-05.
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

TEST_F(XmlWriter, WriteFailureIsReportedAndGivesFalse)
{
    // A file on a full device: opening succeeds, writing fails.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full não existe";
    // /dev/full opens normally, but every write to it fails for lack of space, so the failure
    // comes while writing and not while opening.
    ASSERT_TRUE(QFile::link("/dev/full", file("Full.xml")));
    OutputTable table({{"t", FieldKind::Text, 10}});
    table.append().setText(0, "x");
    const WriteResult result = GERA_XML("Full", table, state, messages);
    EXPECT_FALSE(result);
    // The record was counted even though writing it failed.
    EXPECT_EQ(result.records, 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.startsWith("Ocorreu um erro ao gerar o arquivo XML para Full!\rErro: "))
        << messages.shown[0].text.toStdString();
}
