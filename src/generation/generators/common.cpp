/*
 * Shared helpers the generators use to write amounts, pull digits from text, check and set an
 * entity's court code, and build commitment references. setCodigoEntidade runs the empty-code
 * check first. referenciaEmpenho builds its number with numeroEmpenho.
 */
#include "generation/generators/common.h"

#include "sigap/valuehelpers.h"

namespace sigap::generators {

QString centsText(double value) { return FORMATA_VALOR(ARREDONDA2(value)); }

QString digits(const QString &text) { return TRATA_CAMPO(QStringLiteral("I"), text); }

const QString kResolverEntidade = QStringLiteral("MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE");
const QString kResolverParametrosEntidade = QStringLiteral("MÓDULO TCE/RO - PARÂMETROS DA ENTIDADE ");

bool codigoEntidadeInformado(const QString &codigo, FillContext &ctx, const QString &resolver)
{
    if (!codigo.trimmed().isEmpty())
        return true;
    ctx.log(QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO"), resolver);
    return false;
}

void setCodigoEntidade(Record &rec, int field, const QString &codigo, FillContext &ctx, const QString &resolver)
{
    if (codigoEntidadeInformado(codigo, ctx, resolver))
        rec.setInteger(field, digits(codigo).toLongLong());
}

QString numeroEmpenho(const QString &numero)
{
    QString d = digits(numero);
    // Leading zeros are stripped but one digit is always kept, so "000" stays "0". The result is
    // then padded back to five, so "0042" gives "00042" and "1234567" stays whole.
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d.rightJustified(5, QLatin1Char('0'));
}

bool referenciaEmpenho(const QString &ano, const QString &numero, qint64 *value)
{
    bool ok = false;
    *value = (ano.trimmed() + numeroEmpenho(numero)).toLongLong(&ok);
    return ok;
}

} // namespace sigap::generators
