/*
 * Holds the field conversions the generators share: amounts rounded to cents, digit-only text, and
 * the entity code check, which logs a missing code instead of filling the field. It also builds
 * the commitment reference from a year and a number.
 */
#include "sigap/generators/common.h"

#include "sigap/valuehelpers.h"

namespace sigap::generators {

QString money(double value) { return FORMATA_VALOR(ARREDONDA2(value)); }

QString digitsOf(const SourceRow &row, const char *column)
{
    return TRATA_CAMPO(QStringLiteral("I"), row.text(QString::fromLatin1(column)));
}

const QString kResolverEntidade = QStringLiteral("MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE");

void setCodigoEntidade(Record &rec, int field, const QString &codigo, FillContext &ctx, const QString &resolver)
{
    if (codigo.trimmed().isEmpty())
        ctx.log(QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO"), resolver);
    else
        rec.setInteger(field, TRATA_CAMPO(QStringLiteral("I"), codigo).toLongLong());
}

bool referenciaEmpenho(const QString &ano, const QString &numero, qint64 *value)
{
    QString digits = TRATA_CAMPO(QStringLiteral("I"), numero);
    // Leading zeros are dropped but a lone "0" stays, so "0123456" becomes "123456" and year
    // "2023" gives 2023123456. "42" pads to "00042", which gives 202300042.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    bool ok = false;
    *value = (ano.trimmed() + digits.rightJustified(5, QLatin1Char('0'))).toLongLong(&ok);
    return ok;
}

} // namespace sigap::generators
