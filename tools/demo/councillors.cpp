// The demo's councillors' subsidies register: nine councillors of the legislative, paid
// each month what the legislative's subsidy commitments of that month hold.
#include "demo/demo.h"

#include "demo/catalog.h"
#include "demo/documents.h"
#include "demo/generator.h"
#include "registers/vereadores.h"
#include "sigap/valuehelpers.h"

namespace sigap::demo {

// Reads the legislative's court code and the month-by-month sum of its positive subsidy
// commitments from the database. It then draws nine names and CPFs from a seed-derived stream and
// writes one row per councillor for each month found. Saves the register and returns the number of
// rows. With no matching commitments the map stays empty, the file is saved with no rows and 0 is
// returned.
int writeDemoCouncillors(fb::Attachment &attachment, const QString &nativeFile, const DemoOptions &options)
{
    QString codigo;
    std::map<int, Cents> monthly; // month -> subsidies committed
    {
        // The block ends the transaction, statements and cursors once the reads are done, before
        // the register is built.
        fb::Transaction tr = attachment.begin();
        fb::Statement entity(attachment, tr, QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = :E"));
        entity.bind(QStringLiteral("E"), int(Legislativo));
        fb::Cursor e = entity.open();
        // With no TABEMPRESA row for the entity, codigo stays empty and every row carries an empty
        // entity code.
        if (e.next())
            codigo = e.text(0);
        // the monthly subsidies (sub-element 01), not the thirteenth
        fb::Statement st(attachment, tr,
                         QStringLiteral("SELECT EXTRACT(MONTH FROM D.DATAE), SUM(D.VADEM) FROM DESPES D "
                                        "JOIN DESDIS S ON S.FICHA = D.FICHA WHERE S.EMPRESA = :E AND S.PROJATIV = '2014' "
                                        "AND D.DESDOBRO = '01' AND D.VADEM > 0 GROUP BY 1 ORDER BY 1"));
        st.bind(QStringLiteral("E"), int(Legislativo));
        fb::Cursor c = st.open();
        while (c.next()) {
            // Brings the sum to two decimal places, whatever scale the engine returns. Scale 0
            // with value 5 becomes 500 cents. Scale 3 with value 12345 (12.345) becomes 1234,
            // dropping the third decimal.
            const fb::Decimal d = c.decimal(1);
            Cents v = d.value;
            for (int s = d.scale; s < 2; ++s)
                v *= 10;
            for (int s = d.scale; s > 2; --s)
                v /= 10;
            // GROUP BY gives one sum per month, so each month key is set once.
            monthly[c.integer(0)] = v;
        }
    }

    constexpr int Vereadores = 9;
    // The stream depends only on the seed, so the same seed always yields the same nine
    // councillors.
    Random random = Random(options.semente).fork(Entities + 200);
    QString nomes[Vereadores], cpfs[Vereadores];
    for (int i = 0; i < Vereadores; ++i) {
        nomes[i] = QString::fromUtf8(Nomes[random.below(quint64(NomeCount))]) + QLatin1Char(' ')
            + QString::fromUtf8(Sobrenomes[random.below(quint64(SobrenomeCount))]) + QLatin1Char(' ')
            + QString::fromUtf8(Sobrenomes[random.below(quint64(SobrenomeCount))]);
        cpfs[i] = digitsOf(randomCpf(random));
    }

    VereadorRegister reg;
    for (const auto &[month, total] : monthly) {
        // equal shares; the president (the first) takes what the division leaves
        const Cents share = total / Vereadores;
        for (int i = 0; i < Vereadores; ++i) {
            const Cents mensal = i == 0 ? total - share * (Vereadores - 1) : share;
            VereadorRow row;
            row.subCodigoEntidade = codigo;
            // Last day of the month: the 1st plus one month minus one day. February thus ends on
            // the 28th or 29th, as the year requires.
            row.subMesAnoMovimento = QDate(DemoYear, month, 1).addMonths(1).addDays(-1);
            row.subNomeVereador = TRATA_CAMPO(QStringLiteral("C"), nomes[i]); // as the register window stores it
            row.subCPF = cpfs[i];
            row.subMensal = money(mensal);
            row.subExtraordinario = money(0);
            row.subTotal = money(mensal);
            reg.rows().append(row);
        }
    }
    reg.save(nativeFile);
    return reg.rows().size();
}

} // namespace sigap::demo
