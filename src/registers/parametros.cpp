// Entity and budget-unit parameters: the court's codes typed over TABEMPRESA and TABORGAO.
#include "registers/parametros.h"

#include "data/database.h"
#include "data/fb.h"

namespace sigap {

namespace {

// Makes a read-only column. The field name is read as Latin-1 and the title as UTF-8, which
// carries accented titles such as "Orgão".
ParameterColumn shown(const char *field, const char *title)
{
    ParameterColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    return c;
}

// Each court code is the editable integer column CODAUDESP, and displayText zero-pads it to
// digits.
ParameterColumn code(const char *title, int digits)
{
    ParameterColumn c = shown("CODAUDESP", title);
    c.editable = true;
    c.integer = true;
    c.digits = digits;
    return c;
}

} // namespace

// The columns must follow the SELECT's order, because load reads the cursor by column index.
// EMPRESA, at index 0, is the key.
ParameterTable ParameterTable::entidades()
{
    ParameterTable t;
    t.m_table = QStringLiteral("TABEMPRESA");
    t.m_select = QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, CGC FROM TABEMPRESA ORDER BY EMPRESA");
    ParameterColumn empresa = shown("EMPRESA", "Entidade ZELT");
    empresa.integer = true;
    empresa.digits = 3;
    ParameterColumn cgc = shown("CGC", "CNPJ");
    cgc.editable = true;
    cgc.width = 18;
    // With a mask, setText treats text holding only the mask's literal characters as null.
    cgc.inputMask = QStringLiteral("99.999.999/9999-99");
    t.m_columns = {empresa, shown("NOME", "Nome"), code("Entidade TCE/RO", 3), cgc};
    t.m_keys = {0};
    return t;
}

// The key has two columns, PODER and ORGAO, at indexes 0 and 1.
ParameterTable ParameterTable::unidades()
{
    ParameterTable t;
    t.m_table = QStringLiteral("TABORGAO");
    // Organ 99 is never shown.
    t.m_select = QStringLiteral("SELECT PODER, ORGAO, NOME, CODAUDESP FROM TABORGAO WHERE PODER <> 99 ORDER BY PODER,ORGAO");
    t.m_columns = {shown("PODER", "Orgão"), shown("ORGAO", "Unidade"), shown("NOME", "Nome"), code("Identificador", 2)};
    t.m_keys = {0, 1};
    return t;
}

// Matches regardless of case and returns -1 when no column has that field.
int ParameterTable::columnIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Each value is read as int64 for integer columns and as text otherwise, with null kept as a null
// QVariant. current starts as a copy of original, so nothing is pending after a load.
void ParameterTable::load(Database &db)
{
    QVector<Row> rows;
    db.select(m_select, {}, [&](const fb::Cursor &c) {
        Row r;
        for (int i = 0; i < m_columns.size(); ++i)
            r.original.append(c.isNull(i) ? QVariant() : m_columns[i].integer ? QVariant(c.int64(i)) : QVariant(c.text(i)));
        r.current = r.original;
        rows.append(r);
    });
    m_rows = std::move(rows);
    m_failures.clear();
}

// Pads the absolute value and puts the sign in front, so 7 with 3 digits gives "007" and -5 gives
// "-005".
QString ParameterTable::displayText(int row, int column) const
{
    const QVariant &v = m_rows[row].current[column];
    if (v.isNull())
        return QString();
    const ParameterColumn &c = m_columns[column];
    if (c.integer) {
        const qint64 n = v.toLongLong();
        const QString digits = QString::number(n < 0 ? -n : n).rightJustified(c.digits, QLatin1Char('0'));
        return n < 0 ? QLatin1Char('-') + digits : digits;
    }
    return v.toString();
}

// Returns false and leaves the cell unchanged for integers that are not up to 9 ASCII digits, so
// "12a" or "1234567890" are refused.
bool ParameterTable::setText(int row, int column, const QString &text)
{
    const ParameterColumn &c = m_columns[column];
    const QString trimmed = text.trimmed();
    QVariant value;
    if (c.integer) {
        // Blank is null (an entity or unit without the court's code).
        if (!trimmed.isEmpty()) {
            bool ok = trimmed.size() <= 9;
            for (QChar ch : trimmed)
                ok = ok && ch.isDigit() && ch.unicode() < 128;
            if (!ok)
                return false;
            value = trimmed.toLongLong();
        }
    } else {
        // A masked text with nothing typed in its positions is null.
        bool typed = false;
        for (QChar ch : trimmed)
            typed = typed || ch.isLetterOrNumber();
        // The check uses the trimmed text, but the stored value is the text as typed, cut to width
        // when a width is set.
        if (typed || (c.inputMask.isEmpty() && !trimmed.isEmpty()))
            value = c.width > 0 ? text.left(c.width) : text;
    }
    m_rows[row].current[column] = value;
    return true;
}

void ParameterTable::setNull(int row, int column)
{
    m_rows[row].current[column] = QVariant();
}

// Compares through strings, so the int64 7 and the text "7" are equal; null equals only null.
bool ParameterTable::sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// Counts changed rows, not cells: the break stops at the first differing column.
int ParameterTable::pendingCount() const
{
    int n = 0;
    for (const Row &r : m_rows)
        for (int i = 0; i < m_columns.size(); ++i)
            if (!sameValue(r.original[i], r.current[i])) {
                ++n;
                break;
            }
    return n;
}

// All updates run in one transaction. Any failure rolls back every row, records a message per
// failed row in m_failures, and returns the count. Only on success does original take the current
// values.
int ParameterTable::apply(Database &db)
{
    m_failures.clear();
    if (pendingCount() == 0)
        return 0;
    fb::Attachment &attachment = db.attachment();
    fb::Transaction tr = db.begin();
    int failed = 0;
    for (const Row &r : m_rows) {
        // Only the changed columns are written; the row is found by its key as read, and only
        // while those columns still hold what was read: another user's change is not overwritten.
        QStringList sets;
        QStringList where;
        fb::Params params;
        for (int i = 0; i < m_columns.size(); ++i) {
            if (sameValue(r.original[i], r.current[i]))
                continue;
            // The V_, O_ and K_ prefixes keep the new, read and key values as separate parameters
            // even when they name the same column.
            const QString name = QStringLiteral("V_") + m_columns[i].field;
            sets << m_columns[i].field + QStringLiteral(" = :") + name;
            params.insert(name, r.current[i]);
            const QString read = QStringLiteral("O_") + m_columns[i].field;
            where << m_columns[i].field + QStringLiteral(" IS NOT DISTINCT FROM :") + read;
            params.insert(read, r.original[i]);
        }
        if (sets.isEmpty())
            continue;
        QStringList key;
        for (int k : m_keys) {
            const QString name = QStringLiteral("K_") + m_columns[k].field;
            where << m_columns[k].field + QStringLiteral(" = :") + name;
            params.insert(name, r.original[k]);
            key << m_columns[k].field + QLatin1Char(' ') + r.original[k].toString();
        }
        const QString sql = QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                            + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        try {
            fb::Statement st(attachment, tr, sql);
            st.bindAll(params);
            st.execute();
            // No affected row means the key no longer exists or a changed column no longer holds
            // what was read.
            if (st.affectedRows() == 0) {
                ++failed;
                m_failures << key.join(QStringLiteral(", "))
                        + QStringLiteral(": registro não encontrado ou alterado por outro usuário depois de lido.");
            }
        } catch (const fb::Error &e) {
            ++failed;
            m_failures << key.join(QStringLiteral(", ")) + QStringLiteral(": ") + e.message();
        }
    }
    // After a rollback the rows keep their edits and their old originals, so apply can be called
    // again.
    if (failed > 0) {
        tr.rollback();
        return failed;
    }
    tr.commit();
    for (Row &r : m_rows)
        r.original = r.current;
    return 0;
}

} // namespace sigap
