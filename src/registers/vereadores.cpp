// The councillors' subsidies register file.
#include "registers/vereadores.h"

#include "config/zeltini.h"

#include <QFileInfo>

namespace sigap {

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
    const QVariant &v = row[i];
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void VereadorRegister::load(const QString &nativeFile)
{
    const DataPacket packet = readDataPacket(nativeFile);
    const QVector<PacketField> expected = fields();
    QVector<int> at;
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

void VereadorRegister::loadCreatingWhenMissing(const ZeltIni &ini)
{
    const QString file = filePath(ini);
    if (!QFileInfo::exists(file))
        VereadorRegister().save(file);
    load(file);
}

QVector<VereadorRow> VereadorRegister::filtered(const QDate &mesAnoMovimento,
                                                const std::optional<QString> &entityCode) const
{
    QVector<VereadorRow> selected;
    if (!mesAnoMovimento.isValid())
        return selected;
    for (const VereadorRow &r : m_rows)
        if (r.subMesAnoMovimento == mesAnoMovimento && (!entityCode || r.subCodigoEntidade == *entityCode))
            selected.append(r);
    return selected;
}

} // namespace sigap
