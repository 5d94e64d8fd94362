/*
 * Loads, checks and saves the classification of origin of remaining payables. RestosPagar keeps
 * the list in m_rows, filled by load() and refreshed row by row by reread(); loadReference() fills
 * m_codlo, which ERROCODLO needs first. post() validates a row unless m_bulk is set, then save()
 * writes it in one transaction guarded by the values read. The same transaction updates the named
 * FRESPA row and copies unit, functional and category to the negative entries. corrigir99() drives
 * post() over the whole list with validation off.
 */
#include "registers/restospagar.h"

#include "base/error.h"
#include "data/database.h"
#include "data/fb.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <algorithm>

namespace sigap {

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The window's list: every column it shows or writes, the supplier's name beside them.
const char *const kListSql = R"SQL(
SELECT DESPES.PKEMP, DESPES.NEMPG, DESPES.TPEM, DESPES.DATAE, DESPES.PRODU, DESPES.VADEM,
  DESPES.CODIF, DESPES.SUBEM, DESPES.ANULA, DESPES.PKEMPA, DESPES.PKEMPR, DESPES.TIPO,
  DESFOR.NOME, DESPES.CODLO_ANT, DESPES.CFPRO_ANT, DESPES.CATEC_ANT, DESPES.FRG,
  DESPES.VINGRUPO, DESPES.VINCODIGO
FROM DESPES
INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA
INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF
WHERE DESDIS.BALCO LIKE '3211%' AND VADEM>=0
)SQL";

// A row is written only while it still holds what was read: another user's change made
// meanwhile is never overwritten (the update then changes no row).
const char *const kSaveSql =
    "UPDATE DESPES SET CODLO_ANT=:CODLO_ANT, CATEC_ANT=:CATEC_ANT, CFPRO_ANT=:CFPRO_ANT, FRG=:FRG, "
    "VINGRUPO=:VINGRUPO, VINCODIGO=:VINCODIGO, TIPO=:TIPO WHERE PKEMP=:PKEMP "
    "AND CODLO_ANT IS NOT DISTINCT FROM :LIDO_CODLO_ANT AND CATEC_ANT IS NOT DISTINCT FROM :LIDO_CATEC_ANT "
    "AND CFPRO_ANT IS NOT DISTINCT FROM :LIDO_CFPRO_ANT AND FRG IS NOT DISTINCT FROM :LIDO_FRG "
    "AND VINGRUPO IS NOT DISTINCT FROM :LIDO_VINGRUPO AND VINCODIGO IS NOT DISTINCT FROM :LIDO_VINCODIGO "
    "AND TIPO IS NOT DISTINCT FROM :LIDO_TIPO";

// The negative entries of a saved commitment take the classification just saved.
const char *const kPropagateSql =
    "UPDATE DESPES B SET B.CODLO_ANT=:CODLO_ANT, B.CFPRO_ANT=:CFPRO_ANT, B.CATEC_ANT=:CATEC_ANT "
    "WHERE B.PKEMPA=:PKEMP AND B.VADEM<0 "
    "AND B.FICHA IN (SELECT FICHA FROM DESDIS WHERE DESDIS.BALCO LIKE '3211%')";

// Keeps SQL NULL apart from an empty text. The null QString returned here is what bindable() turns
// back into NULL, so saving an unchanged row writes NULL, not ''.
QString nullableText(const fb::Cursor &c, const char *column)
{
    const QString name = QString::fromLatin1(column);
    return c.isNull(name) ? QString() : c.text(name);
}

// A null QString becomes an invalid QVariant, bound as NULL, while an empty text stays ''.
// kSaveSql compares the LIDO_ values with IS NOT DISTINCT FROM, so a column read as NULL matches a
// NULL parameter where '=' would match nothing.
QVariant bindable(const QString &value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}

// Maps one row of kListSql into RestoPagar. SUBEM is narrowed to int, and the columns save()
// writes back go through nullableText so their NULLs survive.
RestoPagar readRow(const fb::Cursor &c)
{
    RestoPagar r;
    r.PKEMP = c.int64(QStringLiteral("PKEMP"));
    r.NEMPG = c.int64(QStringLiteral("NEMPG"));
    r.TPEM = c.text(QStringLiteral("TPEM"));
    r.DATAE = c.timestamp(QStringLiteral("DATAE"));
    r.PRODU = c.text(QStringLiteral("PRODU"));
    r.VADEM = c.money(QStringLiteral("VADEM"));
    r.CODIF = c.int64(QStringLiteral("CODIF"));
    r.SUBEM = int(c.int64(QStringLiteral("SUBEM")));
    r.ANULA = c.money(QStringLiteral("ANULA"));
    r.PKEMPA = c.text(QStringLiteral("PKEMPA"));
    r.PKEMPR = c.text(QStringLiteral("PKEMPR"));
    r.TIPO = nullableText(c, "TIPO");
    r.NOME = c.text(QStringLiteral("NOME"));
    r.CODLO_ANT = nullableText(c, "CODLO_ANT");
    r.CFPRO_ANT = nullableText(c, "CFPRO_ANT");
    r.CATEC_ANT = nullableText(c, "CATEC_ANT");
    r.FRG = nullableText(c, "FRG");
    r.VINGRUPO = nullableText(c, "VINGRUPO");
    r.VINCODIGO = nullableText(c, "VINCODIGO");
    return r;
}

// The row changed by another user after it was read: nothing saved, the row read again.
class StaleRow : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

} // namespace

// Gives the column name of a CampoResto, or an empty text for a value no case matches.
QString campoNome(CampoResto campo)
{
    switch (campo) {
    case CampoResto::CODLO_ANT: return QStringLiteral("CODLO_ANT");
    case CampoResto::CATEC_ANT: return QStringLiteral("CATEC_ANT");
    case CampoResto::CFPRO_ANT: return QStringLiteral("CFPRO_ANT");
    case CampoResto::FRG: return QStringLiteral("FRG");
    case CampoResto::VINGRUPO: return QStringLiteral("VINGRUPO");
    case CampoResto::VINCODIGO: return QStringLiteral("VINCODIGO");
    }
    return QString();
}

// valorCampo and setValorCampo both use this pointer, so reading and writing a CampoResto reach
// the same member.
static QString *campoRef(RestoPagar &row, CampoResto campo)
{
    switch (campo) {
    case CampoResto::CODLO_ANT: return &row.CODLO_ANT;
    case CampoResto::CATEC_ANT: return &row.CATEC_ANT;
    case CampoResto::CFPRO_ANT: return &row.CFPRO_ANT;
    case CampoResto::FRG: return &row.FRG;
    case CampoResto::VINGRUPO: return &row.VINGRUPO;
    case CampoResto::VINCODIGO: return &row.VINCODIGO;
    }
    return nullptr;
}

QString valorCampo(const RestoPagar &row, CampoResto campo)
{
    // The const_cast only lets valorCampo reuse campoRef; the field is copied out and nothing is
    // written.
    return *campoRef(const_cast<RestoPagar &>(row), campo);
}

void setValorCampo(RestoPagar &row, CampoResto campo, const QString &value)
{
    *campoRef(row, campo) = value;
}

// Column names match regardless of case, and an unknown name gives an empty text; DATAE shows only
// the date, and the money columns use toBrazilian.
QString restoTexto(const RestoPagar &row, const QString &column)
{
    const QString c = column.toUpper();
    if (c == QLatin1String("PKEMP")) return QString::number(row.PKEMP);
    if (c == QLatin1String("NEMPG")) return QString::number(row.NEMPG);
    if (c == QLatin1String("TPEM")) return row.TPEM;
    if (c == QLatin1String("DATAE")) return row.DATAE.toString(QStringLiteral("dd/MM/yyyy"));
    if (c == QLatin1String("PRODU")) return row.PRODU;
    if (c == QLatin1String("VADEM")) return row.VADEM.toBrazilian();
    if (c == QLatin1String("CODIF")) return QString::number(row.CODIF);
    if (c == QLatin1String("SUBEM")) return QString::number(row.SUBEM);
    if (c == QLatin1String("ANULA")) return row.ANULA.toBrazilian();
    if (c == QLatin1String("NOME")) return row.NOME;
    if (c == QLatin1String("CODLO_ANT")) return row.CODLO_ANT;
    if (c == QLatin1String("CFPRO_ANT")) return row.CFPRO_ANT;
    if (c == QLatin1String("CATEC_ANT")) return row.CATEC_ANT;
    if (c == QLatin1String("FRG")) return row.FRG;
    if (c == QLatin1String("VINGRUPO")) return row.VINGRUPO;
    if (c == QLatin1String("VINCODIGO")) return row.VINCODIGO;
    return QString();
}

RestosPagar::RestosPagar(Database &db, Messages &messages)
    : m_db(db), m_messages(messages)
{
}

void RestosPagar::loadReference()
{
    // Built in a local set and assigned at the end, so a failing select leaves m_codlo as it was;
    // NULL codes are never added.
    QSet<QString> codes;
    m_db.select(QStringLiteral("SELECT CODLO FROM DESDIS"), {}, [&](const fb::Cursor &c) {
        if (!c.isNull(0))
            codes.insert(c.text(0));
    });
    m_codlo = codes;
}

void RestosPagar::load()
{
    // m_rows is replaced only after the whole select has run, so a failure leaves the previous
    // list in place.
    QVector<RestoPagar> rows;
    QStringList unreadable; // commitments whose value is no amount of money
    m_db.select(QString::fromLatin1(kListSql) + QStringLiteral(" ORDER BY DESPES.PKEMP"), {},
                [&](const fb::Cursor &c) {
                    // Each VADEM is parsed before the row is built. A row that does not parse is
                    // left out and named by its NEMPG and raw text, as in "N.º 15 (valor abc)".
                    bool vademOk = false;
                    (void)Money::fromText(c.text(QStringLiteral("VADEM")), &vademOk);
                    if (!vademOk) {
                        unreadable << QStringLiteral("N.º %1 (valor %2)")
                                          .arg(c.int64(QStringLiteral("NEMPG")))
                                          .arg(c.text(QStringLiteral("VADEM")));
                        return;
                    }
                    rows.append(readRow(c));
                });
    m_rows = rows;
    // A value that is no amount is told, never shown as 0,00.
    if (!unreadable.isEmpty())
        m_messages.warning(QStringLiteral("Atenção"),
                           QStringLiteral("O valor (VADEM) destes empenhos de restos a pagar não pode ser lido como "
                                          "número e eles ficam fora da lista até que seja corrigido:\n")
                               + unreadable.join(QLatin1Char('\n')));
}

bool RestosPagar::reread(int index)
{
    bool found = false;
    // Uses the same statement as load(), so a payable that no longer meets kListSql's WHERE counts
    // as not found, and the old row stays at index.
    m_db.select(QString::fromLatin1(kListSql) + QStringLiteral(" AND DESPES.PKEMP=:PKEMP"),
                {{QStringLiteral("PKEMP"), m_rows[index].PKEMP}}, [&](const fb::Cursor &c) {
                    m_rows[index] = readRow(c);
                    found = true;
                });
    return found;
}

bool RestosPagar::ERROCODLO(const RestoPagar &row) const
{
    // Relies on m_codlo from loadReference(); an empty but non-null code is an error unless DESDIS
    // holds an empty CODLO.
    return row.CODLO_ANT.isNull() || !m_codlo.contains(row.CODLO_ANT);
}

bool RestosPagar::ERROCATEC(const RestoPagar &row)
{
    // A full masked category "9.9.99.99.99" has 12 characters, so "3.3.90.39." with 10 is an
    // error, as is NULL.
    return row.CATEC_ANT.isNull() || row.CATEC_ANT.size() < 12;
}

bool RestosPagar::ERROCFPRO(const RestoPagar &row)
{
    // A result of 16 characters or fewer, after TIRA_MASCARA and trimming, is an error; 17 or more
    // passes.
    return TIRA_MASCARA(row.CFPRO_ANT).trimmed().size() <= 16;
}

bool RestosPagar::validate(const RestoPagar &row)
{
    // A typed code is bound as a parameter: whatever it holds, it is only compared (the cast
    // lets a code longer than the column be compared too, instead of failing to bind).
    if (m_db.rows(QStringLiteral("SELECT CODLO FROM TABUNIDADE WHERE CODLO=CAST(:CODLO AS VARCHAR(255))"),
                  {{QStringLiteral("CODLO"), row.CODLO_ANT}})
            .isEmpty()) {
        m_messages.warning(kAtencao, QStringLiteral("Unidade orçamentária inválida para o atual exercício! "
                                                    "Pressione F1 para consultar!"));
        return false;
    }
    if (m_db.rows(QStringLiteral("SELECT CATEC FROM TABCATEC WHERE CATEC=CAST(:CATEC AS VARCHAR(255))"),
                  {{QStringLiteral("CATEC"), row.CATEC_ANT}})
            .isEmpty()) {
        m_messages.warning(kAtencao, QStringLiteral("Categoria inválida para o atual exercício! "
                                                    "Pressione F2 para consultar!"));
        return false;
    }
    return true;
}

void RestosPagar::save(const RestoPagar &read, const RestoPagar &row)
{
    fb::Attachment &att = m_db.attachment();
    // Every statement below shares tr, and a throw leaves before tr.commit(), so no part of the
    // update, the FRESPA change or the propagation is committed.
    fb::Transaction tr = m_db.begin();
    {
        fb::Statement update(att, tr, QString::fromLatin1(kSaveSql));
        update.bindAll({{QStringLiteral("CODLO_ANT"), bindable(row.CODLO_ANT)},
                        {QStringLiteral("CATEC_ANT"), bindable(row.CATEC_ANT)},
                        {QStringLiteral("CFPRO_ANT"), bindable(row.CFPRO_ANT)},
                        {QStringLiteral("FRG"), bindable(row.FRG)},
                        {QStringLiteral("VINGRUPO"), bindable(row.VINGRUPO)},
                        {QStringLiteral("VINCODIGO"), bindable(row.VINCODIGO)},
                        {QStringLiteral("TIPO"), bindable(row.TIPO)},
                        {QStringLiteral("PKEMP"), row.PKEMP},
                        {QStringLiteral("LIDO_CODLO_ANT"), bindable(read.CODLO_ANT)},
                        {QStringLiteral("LIDO_CATEC_ANT"), bindable(read.CATEC_ANT)},
                        {QStringLiteral("LIDO_CFPRO_ANT"), bindable(read.CFPRO_ANT)},
                        {QStringLiteral("LIDO_FRG"), bindable(read.FRG)},
                        {QStringLiteral("LIDO_VINGRUPO"), bindable(read.VINGRUPO)},
                        {QStringLiteral("LIDO_VINCODIGO"), bindable(read.VINCODIGO)},
                        {QStringLiteral("LIDO_TIPO"), bindable(read.TIPO)}});
        update.execute();
        // Exactly one row is expected: PKEMP picks it, and the LIDO_ conditions hold only while it
        // still has the values read. The existence query runs in the same transaction to tell a
        // deleted payable from a changed one.
        if (update.affectedRows() != 1) {
            // Either the commitment is gone or another user changed it meanwhile.
            fb::Statement exists(att, tr, QStringLiteral("SELECT 1 FROM DESPES WHERE PKEMP=:PKEMP"));
            exists.bind(QStringLiteral("PKEMP"), row.PKEMP);
            fb::Cursor c = exists.open();
            // A missing payable is an fb::Error, which post() reports with its generic message and
            // without rereading; a changed one is StaleRow, which post() answers by rereading.
            if (!c.next())
                throw fb::Error(QStringLiteral("O empenho (PKEMP %1) não existe mais na tabela DESPES.").arg(row.PKEMP));
            throw StaleRow(QStringLiteral("Não foi possível gravar o empenho %1: outro usuário alterou a sua "
                                          "classificação depois que ela foi lida. Nada foi gravado; os valores "
                                          "atuais foram lidos de novo. Confira-os e grave outra vez.")
                               .arg(row.NEMPG));
        }
    }
    // The FRESPA row the commitment names, when there is one.
    if (!row.PKEMPR.trimmed().isEmpty()) {
        // PKEMPR is text in RestoPagar, so it is trimmed and converted to a number for FRESPA's
        // PKEMP.
        fb::Statement frespa(att, tr, QStringLiteral("UPDATE FRESPA SET CODLO_ANT=:CODLO_ANT WHERE PKEMP=:PKEMPR"));
        frespa.bindAll({{QStringLiteral("CODLO_ANT"), bindable(row.CODLO_ANT)},
                        {QStringLiteral("PKEMPR"), row.PKEMPR.trimmed().toLongLong()}});
        frespa.execute();
    }
    // Runs on every save and changes nothing when no negative entry names this PKEMP in PKEMPA.
    // Only unit, functional and category are copied, not FRG, VINGRUPO, VINCODIGO or TIPO.
    fb::Statement propagate(att, tr, QString::fromLatin1(kPropagateSql));
    propagate.bindAll({{QStringLiteral("CODLO_ANT"), bindable(row.CODLO_ANT)},
                       {QStringLiteral("CFPRO_ANT"), bindable(row.CFPRO_ANT)},
                       {QStringLiteral("CATEC_ANT"), bindable(row.CATEC_ANT)},
                       {QStringLiteral("PKEMP"), row.PKEMP}});
    propagate.execute();
    tr.commit();
}

bool RestosPagar::post(int index, const RestoPagar &values)
{
    // An out-of-range index is refused before anything is checked or written.
    if (index < 0 || index >= m_rows.size())
        return false;
    // Bulk runs from corrigir99() skip validate(), so they neither query TABUNIDADE and TABCATEC
    // nor warn row by row.
    if (!m_bulk && !validate(values))
        return false;
    try {
        // m_rows[index] is passed as the values read, so the LIDO_ guard compares against what
        // this list last loaded or saved.
        guardConflicts(QStringLiteral("a gravação do empenho %1").arg(values.NEMPG), [&] { save(m_rows[index], values); });
    } catch (const StaleRow &e) {
        // A stale row and a conflict both warn and reread the row, so the grid shows the current
        // values; the user must post again.
        m_messages.warning(kAtencao, e.message());
        reread(index);
        return false;
    } catch (const fb::ConflictError &e) {
        m_messages.warning(kAtencao, e.message());
        reread(index);
        return false;
    } catch (const std::exception &e) {
        // Any other error warns with the generic text and leaves m_rows untouched, without
        // rereading.
        m_messages.warning(kAtencao, QStringLiteral("Atenção: O seguinte erro ocorreu: \n\n") + errorMessage(e)
                                         + QStringLiteral("\n\nOperação Cancelada !!!"));
        return false;
    }
    // Only now does the list take the new values, which become the guard of the next save of this
    // row.
    m_rows[index] = values;
    return true;
}

// Returns the category to write, or a null QString to leave the row alone. NULL gives "99", and
// "3.3.90.39." (10 characters ending in '.') gives "3.3.90.39.99". Anything else is skipped,
// including an empty non-null text.
QString RestosPagar::completado99(const QString &catec)
{
    if (catec.isNull())
        return QStringLiteral("99");
    if (catec.size() == 10 && catec.endsWith(QLatin1Char('.')))
        return catec + QStringLiteral("99");
    return QString();
}

int RestosPagar::corrigir99(bool ask, bool *failed)
{
    if (failed)
        *failed = false;
    // Declining returns -1, which callers can tell apart from zero rows changed.
    if (ask
        && !m_messages.question(kAtencao,
                                QStringLiteral("Esta opção altera todos os empenhos de restos a pagar, completando com 99 "
                                               "os desdobros de elemento dos empenhos com problema de classificação do "
                                               "SIGAP. Deseja continuar?"),
                                true))
        return -1;
    // Guard clears m_bulk on every way out, including an exception, so later single posts are
    // validated again.
    struct Guard
    {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{m_bulk};
    m_bulk = true;
    int changed = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString completed = completado99(m_rows[i].CATEC_ANT);
        if (completed.isNull())
            continue;
        RestoPagar values = m_rows[i];
        values.CATEC_ANT = completed;
        // The first failed post stops the run. Rows before it stay saved, because each post
        // commits its own transaction, and the count returned covers only them.
        if (!post(i, values)) {
            if (failed)
                *failed = true;
            break;
        }
        ++changed;
    }
    return changed;
}

void RestosPagar::sortBy(const QString &column)
{
    const QString c = column.toUpper();
    // Number, date and money columns compare by value and every other column by restoTexto, so an
    // unknown column compares all rows as equal.
    auto less = [&](const RestoPagar &a, const RestoPagar &b) -> bool {
        if (c == QLatin1String("PKEMP")) return a.PKEMP < b.PKEMP;
        if (c == QLatin1String("NEMPG")) return a.NEMPG < b.NEMPG;
        if (c == QLatin1String("CODIF")) return a.CODIF < b.CODIF;
        if (c == QLatin1String("SUBEM")) return a.SUBEM < b.SUBEM;
        if (c == QLatin1String("DATAE")) return a.DATAE < b.DATAE;
        if (c == QLatin1String("VADEM")) return a.VADEM < b.VADEM;
        if (c == QLatin1String("ANULA")) return a.ANULA < b.ANULA;
        // Texts: nulls first, then by code point, as the dataset's index orders them.
        return restoTexto(a, c) < restoTexto(b, c);
    };
    // stable_sort keeps the previous order among equal keys, so after sorting by one column and
    // then another, the earlier column breaks ties.
    std::stable_sort(m_rows.begin(), m_rows.end(), less);
}

} // namespace sigap
