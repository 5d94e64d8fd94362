#include "demo/trialbalance.h"

#include "balance/trialbalance.h"
#include "base/money.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "demo/demo.h"
#include "sigap/messages.h"

#include <QDate>

#include <stdexcept>

namespace sigap::demo {

namespace {

// The computation only speaks when it cannot run: that is a failure of the demo.
class FailingMessages : public Messages
{
public:
    void show(MessageIcon, const QString &title, const QString &text) override
    {
        throw std::runtime_error((title + QStringLiteral(": ") + text).toStdString());
    }
    bool question(const QString &, const QString &, bool) override { return false; }
};

const QString kTituloCaixa = QStringLiteral("111110000000000");   // CAIXA (synthetic)
const QString kCaixa = QStringLiteral("111110100000000");         // CAIXA - TESOURARIA
const QString kConsignacoes = QStringLiteral("211110200000000");  // CONSIGNAÇÕES BANCÁRIAS (credit)
const QString kBancoCamara = QStringLiteral("111130104000000");   // BANCO DO BRASIL - CÂMARA MUNICIPAL

} // namespace

void addTrialBalanceDemo(const QString &root)
{
    Database db{ZeltIni(root + QStringLiteral("/Zelt.ini"))};
    db.create();

    int sequencia = db.rows(QStringLiteral("SELECT MAX(SEQUENCIA) M FROM CONDIA_TCE")).first().value(QStringLiteral("M")).toInt();
    auto post = [&](int ug, const QDate &date, const QString &balco, const Money &debit, const Money &credit,
                    const QString &discri) {
        db.execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA,UG,DATAE,BALCO,DEBIT,CREDI,IE,DISCRI) "
                                  "VALUES (:SEQ,:UG,:DATAE,:BALCO,:DEBIT,:CREDI,0,:DISCRI)"),
                   {{QStringLiteral("SEQ"), ++sequencia}, {QStringLiteral("UG"), ug}, {QStringLiteral("DATAE"), date},
                    {QStringLiteral("BALCO"), balco}, {QStringLiteral("DEBIT"), debit.toString()},
                    {QStringLiteral("CREDI"), credit.toString()}, {QStringLiteral("DISCRI"), discri}});
    };

    // A cash withdrawal classified on the title "CAIXA" instead of the cash account, and its
    // reversal: the trial balance is unchanged, the check of synthetic accounts lists both.
    const Money saque = Money::fromText(QStringLiteral("250"));
    post(1, QDate(DemoYear, 3, 16), kTituloCaixa, saque, Money(),
         QStringLiteral("SUPRIMENTO DE CAIXA CLASSIFICADO NA CONTA SINTÉTICA (TÍTULO) CAIXA"));
    post(1, QDate(DemoYear, 3, 16), kCaixa, Money(), saque, QStringLiteral("SUPRIMENTO DE CAIXA"));
    post(1, QDate(DemoYear, 3, 20), kCaixa, saque, Money(), QStringLiteral("ESTORNO DO SUPRIMENTO DE CAIXA"));
    post(1, QDate(DemoYear, 3, 20), kTituloCaixa, Money(), saque,
         QStringLiteral("ESTORNO DO SUPRIMENTO CLASSIFICADO NA CONTA SINTÉTICA (TÍTULO) CAIXA"));

    // The legislative pays the bank more consignations than it withheld: from November the
    // credit-natured account holds a debit balance (painted red, listed by the checks).
    const QDate pagamento(DemoYear, 11, 20);
    const QVariantMap saldo = db.rows(QStringLiteral("SELECT SUM(CREDI)-SUM(DEBIT) S FROM CONDIA_TCE WHERE UG=2 AND BALCO=:B "
                                                     "AND DATAE<=:D"),
                                      {{QStringLiteral("B"), kConsignacoes}, {QStringLiteral("D"), pagamento}})
                                  .first();
    const Money repasse = Money::fromText(saldo.value(QStringLiteral("S")).toString()) + Money::fromText(QStringLiteral("1234.56"));
    post(2, pagamento, kConsignacoes, repasse, Money(), QStringLiteral("REPASSE DE CONSIGNAÇÕES BANCÁRIAS EM DUPLICIDADE"));
    post(2, pagamento, kBancoCamara, Money(), repasse, QStringLiteral("REPASSE DE CONSIGNAÇÕES BANCÁRIAS EM DUPLICIDADE"));

    // Every period's joint trial balance (each entity's rows).
    FailingMessages messages;
    TrialBalance balance(db, messages);
    for (int mes = TrialBalance::kFirstPeriod; mes <= TrialBalance::kLastPeriod; ++mes)
        balance.CALCULA_BALANCETE(mes, TrialBalance::Conjunto, QStringLiteral("0"));
}

} // namespace sigap::demo
