// Small conversions several file families make the same way.
#pragma once

#include "sigap/generator.h"
#include "sigap/sourcetable.h"

#include <QString>

namespace sigap::generators {

// An amount as the files write it: rounded to cents, "1234.50".
QString money(double value);

// The digits of a column's text (TRATA_CAMPO "I").
QString digitsOf(const SourceRow &row, const char *column);

// Where to correct an entity without court code, as most files say it.
extern const QString kResolverEntidade; // "MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE"

// The court code of the record's entity as an integer; an empty code leaves the field empty
// and is logged instead, with where to correct it.
void setCodigoEntidade(Record &rec, int field, const QString &codigo, FillContext &ctx,
                       const QString &resolver = kResolverEntidade);

// The commitment reference of the liquidation and payment files: its year followed by its
// number formatted "#00000", as a 64-bit integer so that numbers of seven or more digits
// still fit. False when the year or number gives no integer.
bool referenciaEmpenho(const QString &ano, const QString &numero, qint64 *value);

} // namespace sigap::generators
