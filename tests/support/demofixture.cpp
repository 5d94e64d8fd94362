/*
 * Query helpers for test databases. Each opens its own transaction and statement on the given
 * attachment, binds the named parameters and reads through a cursor. databaseDigest uses
 * selectRows to list the user tables and their columns, then hashes every row of each table in a
 * fixed order.
 */
#include "demofixture.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace sigap::test {

QList<QVariantList> selectRows(fb::Attachment &attachment, const QString &sql, const fb::Params &params)
{
    QList<QVariantList> rows;
    fb::Transaction tr = attachment.begin();
    fb::Statement st(attachment, tr, sql);
    st.bindAll(params);
    fb::Cursor c = st.open();
    while (c.next()) {
        QVariantList row;
        for (int i = 0; i < c.columnCount(); ++i)
            row << (c.isNull(i) ? QVariant() : QVariant(c.text(i)));
        rows << row;
    }
    return rows;
}

qint64 cents(fb::Attachment &attachment, const QString &sql, const fb::Params &params)
{
    fb::Transaction tr = attachment.begin();
    fb::Statement st(attachment, tr, sql);
    st.bindAll(params);
    fb::Cursor c = st.open();
    if (!c.next() || c.isNull(0))
        return 0;
    const fb::Decimal d = c.decimal(0);
    qint64 v = d.value;
    // Treats the scale as a count of decimal digits and brings it to 2. Value 7 at scale 0 becomes
    // 700, and 123456 at scale 4 becomes 1234 because the division truncates.
    for (int s = d.scale; s < 2; ++s)
        v *= 10;
    for (int s = d.scale; s > 2; --s)
        v /= 10;
    return v;
}

qint64 count(fb::Attachment &attachment, const QString &sql, const fb::Params &params)
{
    fb::Transaction tr = attachment.begin();
    fb::Statement st(attachment, tr, sql);
    st.bindAll(params);
    fb::Cursor c = st.open();
    // Returns -1 when the query returns no row.
    return c.next() ? c.int64(0) : -1;
}

QByteArray databaseDigest(fb::Attachment &attachment)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Lists user tables only, sorted by name: system relations and views are left out.
    const auto tables = selectRows(attachment,
                                   QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                                  "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    for (const QVariantList &t : tables) {
        const QString table = t.at(0).toString();
        const auto columns = selectRows(
            attachment,
            QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                           "WHERE R.RDB$RELATION_NAME = :T ORDER BY R.RDB$FIELD_POSITION"),
            {{QStringLiteral("T"), table}});
        QStringList names, order;
        QList<bool> blob;
        for (const QVariantList &c : columns) {
            names << c.at(0).toString();
            // Columns of field type 261 are treated as blobs. They are read as raw bytes and left
            // out of the ORDER BY.
            blob << (c.at(1).toInt() == 261);
            if (!blob.back()) // blobs cannot be ordered by
                order << c.at(0).toString();
        }
        hash.addData(table.toUtf8());
        fb::Transaction tr = attachment.begin();
        fb::Statement st(attachment, tr,
                         QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(names.join(QLatin1Char(',')), table,
                                                                             order.join(QLatin1Char(','))));
        fb::Cursor c = st.open();
        qint64 rows = 0;
        while (c.next()) {
            ++rows;
            for (int i = 0; i < c.columnCount(); ++i) {
                // A marker before each value keeps a NULL apart from an empty value.
                hash.addData(c.isNull(i) ? QByteArray("\x01N", 2) : QByteArray("\x01V", 2));
                hash.addData(blob.at(i) ? c.blob(i) : c.text(i).toUtf8());
            }
        }
        // The row count closes each table's part of the hash, so rows moving between tables change
        // the digest.
        hash.addData(QByteArray::number(rows));
    }
    return hash.result();
}

} // namespace sigap::test
