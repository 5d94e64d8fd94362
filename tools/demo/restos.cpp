// The demo's remaining payables with the classification defects the maintenance window marks
// and its corrections report lists, so that both have something to show. Only defects that
// let the December generation run stay: a null classification would stop the run, and an
// empty unit or functional classification cannot be converted by the commitment file.
#include "demo/demo.h"

#include <QStringList>

namespace sigap::demo {

namespace {

struct Defeito
{
    const char *coluna;
    const char *valor; // nullptr: the commitment's own category cut before its sub-element
};

const Defeito kDefeitos[] = {
    {"CATEC_ANT", nullptr},                   // no sub-element: "Corrigir p/ 99" completes it
    {"CATEC_ANT", nullptr},
    {"CATEC_ANT", "9.9.99.98.97"},           // not in the court's chart, not even its category
    {"CATEC_ANT", ""},                       // no category at all
    {"CFPRO_ANT", "10.301.0010.20"},         // twelve digits: functional incomplete
    {"CFPRO_ANT", "10.301.0010.2002.000"},   // sixteen digits: marked in the window only
    {"CODLO_ANT", "090101"},                 // a unit no allocation of the year uses
};

} // namespace

int addDemoRemainingPayableDefects(fb::Attachment &attachment)
{
    // The first positive remaining payables, in key order, get one defect each.
    QList<qint64> keys;
    QStringList categorias;
    {
        fb::Transaction tr = attachment.begin();
        fb::Statement st(attachment, tr,
                         QStringLiteral("SELECT FIRST %1 A.PKEMP, A.CATEC_ANT FROM DESPES A "
                                        "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                        "WHERE B.BALCO LIKE '3211%' AND A.VADEM > 0 AND A.PKEMPA IS NULL "
                                        "ORDER BY A.PKEMP")
                             .arg(int(std::size(kDefeitos))));
        fb::Cursor c = st.open();
        while (c.next()) {
            keys << c.int64(0);
            categorias << c.text(1);
        }
    }
    fb::Transaction tr = attachment.begin();
    for (int i = 0; i < keys.size(); ++i) {
        const Defeito &d = kDefeitos[i];
        const QString valor = d.valor ? QString::fromLatin1(d.valor) : categorias[i].left(10);
        fb::Statement st(attachment, tr,
                         QStringLiteral("UPDATE DESPES SET %1 = :VALOR WHERE PKEMP = :PKEMP").arg(QLatin1String(d.coluna)));
        st.bind(QStringLiteral("VALOR"), valor);
        st.bind(QStringLiteral("PKEMP"), keys[i]);
        st.execute();
    }
    tr.commit();
    return int(keys.size());
}

} // namespace sigap::demo
