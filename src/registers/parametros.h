// The court's codes of the entities (TABEMPRESA) and of the budget units (TABORGAO): the rows
// as read, the changes typed over them, and writing all changes in one transaction.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace sigap {

class Database;

struct ParameterColumn
{
    QString field;  // column of the table
    QString title;  // grid title
    bool editable = false;
    bool integer = false; // an integer column: shown with zeros up to digits, edited as digits
    int digits = 0;       // "#000" is 3
    int width = 0;        // text columns: the longest text stored
    QString inputMask;    // text columns edited through a mask (punctuation kept)
};

class ParameterTable
{
public:
    // TABEMPRESA: EMPRESA and NOME shown, CODAUDESP ("#000") and CGC (CNPJ with its
    // punctuation) editable.
    static ParameterTable entidades();
    // TABORGAO without organ 99: PODER, ORGAO and NOME shown, CODAUDESP ("#00") editable.
    static ParameterTable unidades();

    const QString &table() const { return m_table; }
    const QVector<ParameterColumn> &columns() const { return m_columns; }
    int columnIndex(const QString &field) const; // -1 when absent

    // Reads the rows again; every change not yet written is dropped.
    void load(Database &db);

    int rowCount() const { return int(m_rows.size()); }
    QVariant value(int row, int column) const { return m_rows[row].current[column]; }
    // The value as the grid shows it: integers with their leading zeros, null as "".
    QString displayText(int row, int column) const;
    // Sets a value typed in the grid: an integer column takes digits (blank is null), a text
    // column takes the text (blank is null, longer texts are cut to the column's width).
    // Returns false, changing nothing, for a value the column cannot hold.
    bool setText(int row, int column, const QString &text);
    void setNull(int row, int column);

    // Rows whose values differ from those read.
    int pendingCount() const;

    // Writes every pending change in one transaction, each row by its key and only the
    // columns that changed. Returns the rows that failed (an error of the database, or a row
    // that no longer exists). With failures everything is rolled back and every change
    // stays pending; without, the transaction is committed and the rows are as read anew.
    // A failure of the transaction itself throws, and everything stays pending.
    int apply(Database &db);
    // Why the rows failed in the last apply(), one line each.
    const QStringList &failures() const { return m_failures; }

private:
    struct Row
    {
        QVector<QVariant> original;
        QVector<QVariant> current;
    };

    QString m_table;
    QString m_select;
    QVector<ParameterColumn> m_columns;
    QVector<int> m_keys; // columns that identify a row
    QVector<Row> m_rows;
    QStringList m_failures;

    static bool sameValue(const QVariant &a, const QVariant &b);
};

} // namespace sigap
