// Fuzz target: the free-text normaliser and the value helpers on any text a database column
// may hold (its bytes read as Windows-1252, as the connection delivers them).
#include "base/win1252.h"
#include "sigap/valuehelpers.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = sigap::decode1252(bytes);

    (void)sigap::TRATA_CAMPO(QStringLiteral("C"), text);
    const QString digits = sigap::TRATA_CAMPO(QStringLiteral("I"), text);
    for (const QChar c : digits)
        if (!c.isDigit())
            std::abort(); // "I" keeps digits only
    (void)sigap::TRATA_CAMPO(QStringLiteral("V"), text);
    (void)sigap::TIRA_MASCARA(text);
    (void)sigap::COMPLETA_ZEROS(text, int(size % 40));
    (void)sigap::ALINHA_DIREITA(text, int(size % 40));
    (void)sigap::PREENCHE(text, text.left(1), int(size % 40));
    (void)sigap::MONTA_FILTRO(QStringLiteral("NOME"), text);
    (void)sigap::nivelConta(text);
    (void)sigap::cnpjValido(text);
    (void)sigap::cpfValido(text);
    try {
        (void)sigap::ULTIMO_DIA_MES(text.left(2), text.mid(2));
    } catch (const sigap::ValueError &) {
    }

    // The number helpers on every double the bytes spell, NaN and infinities included.
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        try {
            (void)sigap::FORMATA_VALOR(value);
            (void)sigap::ARREDONDA2(value);
            (void)sigap::ARREDONDA(value, int(data[size - 1] % 8));
        } catch (const sigap::ValueError &) {
        }
    }
    return 0;
}
