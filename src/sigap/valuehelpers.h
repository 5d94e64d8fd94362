// Value normalisation and formatting for the court's files, and small date and text chores
// shared by the generators and the windows.
#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include "base/error.h"

namespace sigap {

class Database;

// A value that cannot be converted (a year that is not an integer, a number that cannot be
// written and read back). The message is Portuguese and names the value.
class ValueError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// Characters a SIGAP file cannot carry or that would break its one-element-per-line layout:
// tab, CR and LF stand for a blank (returns ' '); every other C0 control, DEL, every C1
// control (the bytes Windows-1252 leaves undefined decode to these) and the non-characters
// U+FFFE and U+FFFF are dropped (returns 0); any other character is returned as it is.
char32_t controlCharRule(char32_t c);

// "C": folded free text; "I": digits only ("0" when none); "V": unsigned decimal text with
// "." and at most two decimals ("0.00" when empty).
QString TRATA_CAMPO(const QString &kind, const QString &text);
// Number as text with "." and exactly two decimals (cut, not rounded); never exponent form.
QString FORMATA_VALOR(double value);
// Rounds half away from zero on the number's decimal text at 18 significant digits.
double ARREDONDA(double value, int decimals);
double ARREDONDA2(double value);
QString COMPLETA_ZEROS(const QString &text, int width);
QString ALINHA_DIREITA(const QString &text, int width);
QString PREENCHE(const QString &text, const QString &filler, int width);
QString TIRA_MASCARA(const QString &text);
// SQL condition matching every word of a ";"-separated list (for display/legacy use; code
// that queries the database binds the words as parameters instead).
QString MONTA_FILTRO(const QString &field, const QString &words);
// The same condition with each word's pattern bound as a parameter (:<prefix>0, :<prefix>1...).
struct FiltroSql
{
    QString sql;
    QVariantMap params;
};
FiltroSql MONTA_FILTRO_PARAMETROS(const QString &field, const QString &words,
                                  const QString &prefix = QStringLiteral("PALAVRA"));
int DIAS_NO_MES(int month, int year);
QString ULTIMO_DIA_MES(const QString &month, const QString &year); // throws ValueError
bool ANO_BISSEXTO(int year);
// The text without its trailing blanks: how the database compares texts (accounts, codes).
QString rightTrimmed(const QString &s);
// The court's expense account of an expense nature (the digits of category, group,
// modality, element and sub-element): the expense class "3" followed by the nature's first
// 14 characters. The rubrica file and the remaining-payables report look accounts up so.
QString contaDespesaTce(const QString &natureza);
// Title ("N"), type ("T") or level ("NV") of an expense account of the court's chart:
// account contaDespesaTce(code).
QString CONSULTA_CONPLA_TCE(Database &db, const QString &kind, const QString &code);
// The level part of CONSULTA_CONPLA_TCE ("01".."10" or ""), which needs no database.
QString nivelConta(const QString &code);

// The court's expense accounts (CONPLA_TCE, BALCO LIKE '3%') read once with one statement;
// lookup() answers exactly as CONSULTA_CONPLA_TCE would, without a query per record.
class ContaTceCache
{
public:
    explicit ContaTceCache(Database &db);
    // The one statement that loads it.
    static QString sql();

    QString lookup(const QString &kind, const QString &code) const;
    int size() const { return int(m_contas.size()); }

private:
    struct Conta
    {
        QString titco;
        QString tipo;
    };
    QHash<QString, Conta> m_contas; // by BALCO, trailing blanks removed
};

// Check digits of the Brazilian tax numbers, with the contract of the creditor file:
// only digits, blanks, "-", ".", "/" and "_" allowed; no digit at all is valid; 14 (CNPJ) or
// 11 (CPF) digits valid when both check digits agree; any other count invalid.
bool cnpjValido(const QString &text);
bool cpfValido(const QString &text);

} // namespace sigap
