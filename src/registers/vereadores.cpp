// The councillors' subsidies register file.
#include "registers/vereadores.h"

#include "config/zeltini.h"
#include "sigap/valuehelpers.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace sigap {

// load() reads the columns by position in this list (at[0]..at[6]), and save() writes each row's
// values in the same order, so a field added here needs matching changes in both.
QVector<PacketField> VereadorRegister::fields()
{
    return {
        {QStringLiteral("subCodigoEntidade"), PacketFieldType::String, 4},
        {QStringLiteral("subMesAnoMovimento"), PacketFieldType::Date, 0},
        {QStringLiteral("subNomeVereador"), PacketFieldType::String, 80},
        {QStringLiteral("subCPF"), PacketFieldType::String, 14},
        {QStringLiteral("subMensal"), PacketFieldType::String, 30},
        {QStringLiteral("subExtraordinario"), PacketFieldType::String, 30},
        {QStringLiteral("subTotal"), PacketFieldType::String, 30},
    };
}

QString VereadorRegister::filePath(const ZeltIni &ini)
{
    return nativePath(PEGA_CAMINHO(ini, QStringLiteral("D")) + QStringLiteral("VEREADOR_RO.XML"));
}

namespace {

// A null text is kept null (an absent attribute), an empty one empty.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

QString textOf(const QVector<QVariant> &row, int i)
{
    // Reads column i of a packet row. A null value gives a null QString, which textValue() turns
    // back into an absent attribute on save.
    const QVariant &v = row[i];
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void VereadorRegister::load(const QString &nativeFile)
{
    // Everything is read into locals first, and m_rows is replaced only at the end. An exception
    // from reading or from a missing field therefore leaves the current rows untouched.
    const DataPacket packet = readDataPacket(nativeFile);
    const QVector<PacketField> expected = fields();
    QVector<int> at;
    // Each expected field is mapped to its column in this packet, so the file may order its fields
    // differently or carry extra ones; at[k] is the column of fields()[k].
    for (const PacketField &field : expected) {
        const int i = packet.fieldIndex(field.name);
        if (i < 0)
            throw DataPacketError(
                QStringLiteral("O arquivo %1 não é um cadastro de subsídios de vereadores: falta o campo %2.")
                    .arg(nativeFile, field.name));
        at.append(i);
    }
    QVector<VereadorRow> rows;
    rows.reserve(packet.rows.size());
    for (const QVector<QVariant> &values : packet.rows) {
        VereadorRow r;
        r.subCodigoEntidade = textOf(values, at[0]);
        const QVariant &date = values[at[1]];
        // The date may come back as a date or a date-time, and a date-time is cut to its date. A
        // null value gives an invalid QDate through toDate().
        r.subMesAnoMovimento = date.userType() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
        r.subNomeVereador = textOf(values, at[2]);
        r.subCPF = textOf(values, at[3]);
        r.subMensal = textOf(values, at[4]);
        r.subExtraordinario = textOf(values, at[5]);
        r.subTotal = textOf(values, at[6]);
        rows.append(r);
    }
    m_rows = std::move(rows);
}

void VereadorRegister::save(const QString &nativeFile) const
{
    // Taking the fields from fields() means the written packet carries the seven fields load()
    // looks for.
    DataPacket packet;
    packet.fields = fields();
    packet.rows.reserve(m_rows.size());
    for (const VereadorRow &r : m_rows)
        packet.rows.append({textValue(r.subCodigoEntidade),
                            r.subMesAnoMovimento.isValid() ? QVariant(r.subMesAnoMovimento) : QVariant(),
                            textValue(r.subNomeVereador), textValue(r.subCPF), textValue(r.subMensal),
                            textValue(r.subExtraordinario), textValue(r.subTotal)});
    writeDataPacket(nativeFile, packet);
}

namespace {

// The register's text fields keep at most their width, as the dataset's fields do; an empty
// text is stored as null (an absent attribute), as the dataset engine stores it.
QString fieldText(const QString &text, int width)
{
    // An empty input becomes a null QString. Any other text is cut to width characters, e.g. a
    // 20-character CPF text keeps its first 14.
    return text.isEmpty() ? QString() : text.left(width);
}

// An amount typed in the grid as the workstation's conversion reads it with the decimal
// comma: optional blanks and sign, digits with at most one comma, an optional exponent.
double readAmount(const QString &text, const char *column)
{
    // " -3 ", ",5" and "2e3" match; "1,500,00" and "12a" do not. The pattern is static, so it is
    // compiled once.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    bool ok = number.match(text).hasMatch();
    const double value = ok ? QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok) : 0.0;
    if (!ok)
        throw ValueError(QStringLiteral("'%1' não é um valor numérico válido (%2).").arg(text, QLatin1String(column)));
    return value;
}

// The amount's text with "." read as the decimal comma; "0" when empty.
QString amountText(const QString &typed)
{
    // Every point becomes a comma, so "1500.25" reads as "1500,25", and a text of blanks only
    // counts as "0".
    const QString text = QString(typed).replace(QLatin1Char('.'), QLatin1Char(','));
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

// Shortest form at 15 significant digits, with the decimal comma.
QString generalFloatText(double value)
{
    // For example, 1000.5 gives "1000,5", and 0.1 + 0.2 gives "0,3" at 15 significant digits.
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Sets the fields both normalisations share, each passed through TRATA_CAMPO and cut to its width.
// The three amounts are left empty for the caller to fill.
VereadorRow normalizedIdentity(const VereadorRow &row)
{
    VereadorRow out;
    out.subCodigoEntidade = fieldText(TRATA_CAMPO(QStringLiteral("I"), row.subCodigoEntidade), 4);
    out.subMesAnoMovimento = row.subMesAnoMovimento;
    out.subNomeVereador = fieldText(TRATA_CAMPO(QStringLiteral("C"), row.subNomeVereador), 80);
    out.subCPF = fieldText(TRATA_CAMPO(QStringLiteral("I"), row.subCPF), 14);
    return out;
}

} // namespace

VereadorRow normalizedOnConfirm(const VereadorRow &row)
{
    VereadorRow out = normalizedIdentity(row);
    // The total is read from these texts before TRATA_CAMPO touches them. For example, "1000.5"
    // and "" give 1000,5 + 0 = "1000,5".
    const QString mensal = amountText(row.subMensal);
    const QString extra = amountText(row.subExtraordinario);
    out.subMensal = fieldText(TRATA_CAMPO(QStringLiteral("V"), mensal), 30);
    out.subExtraordinario = fieldText(TRATA_CAMPO(QStringLiteral("V"), extra), 30);
    const double total = readAmount(mensal, "Subsídio Mensal") + readAmount(extra, "Subsídio Extraordinário");
    out.subTotal = fieldText(TRATA_CAMPO(QStringLiteral("V"), generalFloatText(total)), 30);
    return out;
}

VereadorRow normalizedOnDelete(const VereadorRow &row)
{
    VereadorRow out = normalizedIdentity(row);
    // No amount is parsed here, so the stored total is kept even when it no longer equals the sum
    // of the amounts.
    out.subMensal = row.subMensal;
    out.subExtraordinario = row.subExtraordinario;
    out.subTotal = row.subTotal;
    return out;
}

bool isBlank(const VereadorRow &row)
{
    // A text of blanks counts as empty, and the date counts only when it is valid.
    return row.subCodigoEntidade.trimmed().isEmpty() && !row.subMesAnoMovimento.isValid()
           && row.subNomeVereador.trimmed().isEmpty() && row.subCPF.trimmed().isEmpty()
           && row.subMensal.trimmed().isEmpty() && row.subExtraordinario.trimmed().isEmpty()
           && row.subTotal.trimmed().isEmpty();
}

namespace {

// Writes the rows, then takes the file's content as the register's (the rows written when
// the file cannot be read back).
void writeAndReload(VereadorRegister &reg, QVector<VereadorRow> rows, const QString &nativeFile)
{
    // A fresh register is saved and read back, so reg keeps its old rows if save() throws. The
    // rows read back replace the rows written.
    VereadorRegister written;
    written.rows() = std::move(rows);
    written.save(nativeFile);
    try {
        // A failed read-back is ignored; load() then leaves written's rows as they were, and reg
        // gets the rows just written.
        written.load(nativeFile);
    } catch (const DataPacketError &) {
    }
    reg.rows() = written.rows();
}

} // namespace

void VereadorRegister::confirm(const QVector<VereadorRow> &edited, const QString &nativeFile)
{
    // All rows are normalised first, so a ValueError from any row propagates before
    // writeAndReload() and nothing is saved.
    QVector<VereadorRow> rows;
    rows.reserve(edited.size());
    for (const VereadorRow &r : edited)
        rows.append(normalizedOnConfirm(r));
    writeAndReload(*this, std::move(rows), nativeFile);
}

void VereadorRegister::removeAt(int index, const QString &nativeFile)
{
    QVector<VereadorRow> rows;
    rows.reserve(m_rows.size());
    // An index outside 0..size-1 removes no row, but every row is still rewritten through
    // normalizedOnDelete().
    for (int i = 0; i < m_rows.size(); ++i)
        if (i != index)
            rows.append(normalizedOnDelete(m_rows[i]));
    writeAndReload(*this, std::move(rows), nativeFile);
}

void VereadorRegister::loadCreatingWhenMissing(const ZeltIni &ini)
{
    const QString file = filePath(ini);
    // A missing file is created as an empty packet with the seven fields, so load() then succeeds
    // with no rows.
    if (!QFileInfo::exists(file))
        VereadorRegister().save(file);
    load(file);
}

QVector<VereadorRow> VereadorRegister::filtered(const QDate &mesAnoMovimento,
                                                const std::optional<QString> &entityCode) const
{
    QVector<VereadorRow> selected;
    // An invalid date selects nothing, even though rows without a date exist.
    if (!mesAnoMovimento.isValid())
        return selected;
    for (const VereadorRow &r : m_rows)
        if (r.subMesAnoMovimento == mesAnoMovimento && (!entityCode || r.subCodigoEntidade == *entityCode))
            selected.append(r);
    return selected;
}

} // namespace sigap
