// Brazilian tax numbers for the demo's creditors and entities: CPF and CNPJ with their
// modulus-11 check digits.
#pragma once

#include "demo/random.h"

#include <QString>

namespace sigap::demo {

// The two check digits of the first 9 (CPF) or 12 (CNPJ) digits.
QString cpfCheckDigits(const QString &nineDigits);
QString cnpjCheckDigits(const QString &twelveDigits);

// A valid number, written with its punctuation ("123.456.789-09", "12.345.678/0001-95").
QString randomCpf(Random &random);
QString randomCnpj(Random &random);

// "12345678909" -> "123.456.789-09"; "12345678000195" -> "12.345.678/0001-95".
QString formatCpf(const QString &digits);
QString formatCnpj(const QString &digits);

} // namespace sigap::demo
