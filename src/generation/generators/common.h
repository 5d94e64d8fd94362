// Small conversions several file families make the same way.
#pragma once

#include "generation/generator.h"
#include "generation/sourcetable.h"

#include <QString>

namespace sigap::generators {

// Amounts are written in one of three ways, each family keeping the one the court's importer
// has always received from it:
//   - TRATA_CAMPO "V" of the column's text: unsigned, cut (not rounded) to two decimals
//     (commitments, liquidations, payments, revenue balance);
//   - centsText(): rounded to cents, sign kept (revenue, expense balance, decrees);
//   - FORMATA_VALOR alone: cut (not rounded) to two decimals, sign kept (trial balance,
//     extra-budgetary movements).
// An amount rounded to cents as the court's text, "1234.50" (FORMATA_VALOR of ARREDONDA2).
QString centsText(double value);

// The digits of a text (TRATA_CAMPO "I").
QString digits(const QString &text);

// Where to correct an entity without court code, as most files say it.
extern const QString kResolverEntidade; // "MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE"
// The same place as the catalogs, the bank accounts and the creditors name it.
extern const QString kResolverParametrosEntidade; // "MÓDULO TCE/RO - PARÂMETROS DA ENTIDADE "

// The check of every file's entity code: an empty code is logged, with where to correct it,
// and gives false; the caller then leaves the field empty.
bool codigoEntidadeInformado(const QString &codigo, FillContext &ctx, const QString &resolver = kResolverEntidade);
// The court code of the record's entity as an integer (its digits), after that check.
void setCodigoEntidade(Record &rec, int field, const QString &codigo, FillContext &ctx,
                       const QString &resolver = kResolverEntidade);

// A commitment number formatted "#00000": its digits, at least five, longer ones kept whole.
QString numeroEmpenho(const QString &numero);

// The commitment reference of the liquidation and payment files: its year followed by its
// number formatted "#00000", as a 64-bit integer so that numbers of seven or more digits
// still fit. False when the year or number gives no integer.
bool referenciaEmpenho(const QString &ano, const QString &numero, qint64 *value);

} // namespace sigap::generators
