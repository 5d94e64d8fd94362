/*
 * Writes RPAUDESP.TXT and builds the printed report of its lines. The file lists remaining
 * payables with a positive VADEM, on an allocation whose account starts with 3211, whose
 * classification of origin is missing or wrong. run() opens the file and writes four sections,
 * each one query made of kSelect, one condition and kOrder. It then makes one pass over every
 * payable, checking its category against the CONPLA_TCE accounts and checking its functional
 * classification. Every line goes through Writer, which keeps the lines for the result, and
 * relatorioRestosReport later joins them into one memo.
 */
#include "registers/relatoriorestos.h"

#include "base/error.h"
#include "base/money.h"
#include "base/win1252.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "data/fb.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <stdexcept>

namespace sigap {

namespace {

// Common selection: remaining payables with a positive value and their supplier.
const QString kSelect = QStringLiteral(
    "SELECT DESPES.PKEMP, DESPES.NEMPG, DESPES.DATAE, DESPES.VADEM, DESFOR.NOME, DESPES.CATEC_ANT, "
    "DESPES.CFPRO_ANT "
    "FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA "
    "INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF "
    "WHERE DESDIS.BALCO LIKE '3211%' AND DESPES.VADEM>0");
// Conditions placed between kSelect and kOrder must begin with " AND", because kSelect already
// ends inside its WHERE clause; an empty condition keeps the base selection.
const QString kOrder = QStringLiteral(" ORDER BY DESPES.PKEMP");

// One payable already turned into the texts a line needs; the date and value are formatted while
// the row is read, so an unreadable VADEM fails before the row is used.
struct Linha
{
    QString nempg, data, valor, nome, catec, cfpro;
};

// Encodes each line as Windows-1252 followed by CR LF, and adds it to m_lines only after the write
// succeeded, so the result's lines match the file up to a failure.
class Writer
{
public:
    explicit Writer(QFile &file) : m_file(file) {}
    // A text with line breaks of its own (a driver's message) is written as several lines.
    void line(const QString &text)
    {
        // "\r\n" is tried before the single characters, so a CR LF pair is one break and not an
        // empty line; an empty text still yields one empty line.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
        for (const QString &part : text.split(breaks)) {
            QByteArray bytes = encode1252(part);
            bytes += "\r\n";
            // A short write throws, and run() catches it like any other failure of the run.
            if (m_file.write(bytes) != bytes.size())
                throw std::runtime_error(m_file.errorString().toStdString());
            m_lines << part;
        }
    }
    QStringList m_lines;

private:
    QFile &m_file;
};

QString prefixo(const Linha &l)
{
    return QStringLiteral(" EMPENHO N ->") + PREENCHE(l.nempg, QStringLiteral(" "), 10) + QLatin1Char(' ') + l.data;
}

// formatoA separates the value with one space and formatoB with two; only the section of payables
// without a unit uses formatoA.
QString formatoA(const Linha &l)
{
    return prefixo(l) + QLatin1Char(' ') + l.valor + QLatin1Char(' ') + l.nome;
}

QString formatoB(const Linha &l)
{
    return prefixo(l) + QStringLiteral("  ") + l.valor + QLatin1Char(' ') + l.nome;
}

// formatoC puts the category as read between the date and the value; it is used for the findings
// of the category and functional checks.
QString formatoC(const Linha &l)
{
    return prefixo(l) + QStringLiteral("  ") + l.catec + QStringLiteral("  ") + l.valor + QLatin1Char(' ') + l.nome;
}

} // namespace

RelatorioRestos::RelatorioRestos(Database &db)
    : m_db(db)
{
}

QString RelatorioRestos::filePath(const ZeltIni &ini)
{
    return nativePath(PEGA_CAMINHO(ini, QStringLiteral("D")) + QStringLiteral("RPAUDESP.TXT"));
}

QString RelatorioRestos::dataTexto(const QDateTime &datae)
{
    // An invalid timestamp, as from a null DATAE, gives an empty date field.
    if (!datae.isValid())
        return QString();
    QString text = datae.date().toString(QStringLiteral("dd/MM/yyyy"));
    // A time other than midnight is appended, so 14:30:00 adds " 14:30:00" after the date, while
    // 00:00:00 leaves the date alone.
    if (datae.time() != QTime(0, 0))
        text += QLatin1Char(' ') + datae.time().toString(QStringLiteral("hh:mm:ss"));
    return text;
}

QString RelatorioRestos::valorTexto(const QString &vademText)
{
    bool ok = false;
    const Money value = Money::fromText(vademText, &ok);
    // Inside run() this exception ends the whole run with a FALHA line, not just the one row.
    if (!ok)
        throw ValueError(QStringLiteral("'%1' não é um valor válido").arg(vademText));
    return ALINHA_DIREITA(value.toBrazilian(), 15);
}

QString RelatorioRestos::contaCategoria(const QString &catec)
{
    // Picks digits out of the masked category by position and skips the dots. For example,
    // "3.3.90.39.01" gives "3"+"3"+"90"+"39"+"01"+"00" = "3390390100" before contaDespesaTce. A
    // position past the end yields an empty piece.
    return contaDespesaTce(catec.mid(0, 1) + catec.mid(2, 1) + catec.mid(4, 2) + catec.mid(7, 2) + catec.mid(10, 2)
                           + QStringLiteral("00"));
}

void RelatorioRestos::ContasDespesa::add(const QString &balco, const QString &grupo)
{
    // Both add() and grupo() key by COMPLETA_ZEROS to 15, so the stored and looked-up codes take
    // the same form; a repeated key keeps its first GRUPO.
    const QString key = COMPLETA_ZEROS(balco.trimmed(), 15);
    if (!m_grupos.contains(key))
        m_grupos.insert(key, grupo);
}

const QString *RelatorioRestos::ContasDespesa::grupo(const QString &code) const
{
    const auto it = m_grupos.constFind(COMPLETA_ZEROS(code, 15));
    // The pointer refers into m_grupos and is usable only while no add() changes the hash.
    return it == m_grupos.constEnd() ? nullptr : &it.value();
}

RelatorioRestos::Categoria RelatorioRestos::verificaCategoria(const QString &catec, const ContasDespesa &contas)
{
    QString code = contaCategoria(catec);
    const QString *grupo = contas.grupo(code);
    // An exact account decides at once: a blank GRUPO asks for the sub-element, and any other
    // GRUPO is valid.
    if (grupo)
        return grupo->trimmed().isEmpty() ? Categoria::InformeSubelemento : Categoria::Valida;
    // Each pass sets index p-1 to '0' and lowers p before looking up. The first lookup has index 8
    // zeroed with p at 8, and the next also has index 7 zeroed with p at 7. A blank code, or one
    // shorter than p, is looked up unchanged while p keeps falling.
    int p = 9;
    while (!grupo && p > 1) {
        if (!code.trimmed().isEmpty() && code.size() >= p)
            code[p - 1] = QLatin1Char('0');
        --p;
        grupo = contas.grupo(code);
    }
    // When the loop ran out, p is 1 and the test stops before grupo, which may be null. Otherwise,
    // a found account with a blank GRUPO is InformeSubelemento only with p at 8 or 7; deeper
    // matches and no match give NaoExiste.
    if (p > 1 && !grupo->trimmed().isEmpty())
        return Categoria::Valida;
    // Found once the sub-element's digits are zeroed: the account exists, the sub-element is
    // what is wrong.
    return p >= 7 ? Categoria::InformeSubelemento : Categoria::NaoExiste;
}

// Counts the characters left after TIRA_MASCARA and trimming: 12 is incomplete and 13 passes.
bool RelatorioRestos::funcionalIncompleta(const QString &cfpro) { return TIRA_MASCARA(cfpro).trimmed().size() < 13; }

RelatorioRestosResult RelatorioRestos::run(Messages &messages)
{
    RelatorioRestosResult result;
    result.file = filePath(m_db.ini());
    QFile file(result.file);
    // Truncate drops the previous run's content. A file that cannot be opened throws straight out
    // of run(), because there is nowhere to write a FALHA line.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                     .arg(result.file, file.errorString())
                                     .toStdString());
    Writer out(file);

    // Collects all rows of the query before calling onRow, so the select has finished before any
    // line is written. An unreadable VADEM therefore fails before its section writes a heading.
    auto rows = [&](const QString &condition, const std::function<void(const Linha &)> &onRow) {
        QList<Linha> linhas;
        m_db.select(kSelect + condition + kOrder, {}, [&](const fb::Cursor &c) {
            Linha l;
            l.nempg = c.text(QStringLiteral("NEMPG"));
            l.data = dataTexto(c.timestamp(QStringLiteral("DATAE")));
            l.valor = valorTexto(c.text(QStringLiteral("VADEM")));
            l.nome = c.text(QStringLiteral("NOME"));
            l.catec = c.text(QStringLiteral("CATEC_ANT"));
            l.cfpro = c.text(QStringLiteral("CFPRO_ANT"));
            linhas << l;
        });
        for (const Linha &l : linhas)
            onRow(l);
        return linhas.size();
    };
    // A finding is its line followed by a blank line and counts once in findings; in the last
    // pass, one payable can count twice.
    auto commitment = [&](const QString &text) {
        out.line(text);
        out.line(QString());
        ++result.findings;
    };
    // One section: its heading lines are written only when the query returns rows.
    auto section = [&](const QString &condition, const QStringList &heading, QString (*format)(const Linha &)) {
        bool first = true;
        rows(condition, [&](const Linha &l) {
            if (first)
                for (const QString &h : heading)
                    out.line(h);
            first = false;
            commitment(format(l));
        });
    };

    try {
        // Each section is a separate query, so a payable missing several fields appears in every
        // section whose condition it meets.
        section(QStringLiteral(" AND (DESPES.CODLO_ANT IS NULL OR DESPES.CODLO_ANT='')"),
                {QStringLiteral("<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >> "),
                 QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE "
                                "ORÇAMENTÁRIA DOS EMPENHOS A SEGUIR...")},
                &formatoA);
        section(QStringLiteral(" AND (DESPES.CFPRO_ANT IS NULL OR DESPES.CFPRO_ANT='')"),
                {QStringLiteral("<<  EMPENHOS SEM FUNCIONAL PROGRAMÁTICA  >> "),
                 QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A FUNCIONAL "
                                "DOS EMPENHOS A SEGUIR...")},
                &formatoB);
        section(QStringLiteral(" AND (DESPES.CATEC_ANT IS NULL OR DESPES.CATEC_ANT='')"),
                {QStringLiteral("<<  EMPENHOS SEM CATEGORIA ECÔNOMICA  >> "),
                 QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A CATEGORIA "
                                "DOS EMPENHOS A SEGUIR...")},
                &formatoB);
        // A null unit is never "not in" anything (it is listed as missing above); NOT EXISTS
        // keeps an allocation without CODLO from hiding every invalid unit, as NOT IN would.
        section(QStringLiteral(" AND DESPES.CODLO_ANT IS NOT NULL AND NOT EXISTS "
                               "(SELECT 1 FROM DESDIS D2 WHERE D2.CODLO=DESPES.CODLO_ANT)"),
                {QString(), QStringLiteral("<<  EMPENHOS COM UNIDADE ORÇAMENTÁRIA INVÁLIDA >> "),
                 QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE "
                                "ORÇAMENTÁRIA VÁLIDA PARA O EXERCÍCIO .. "),
                 QString()},
                &formatoB);

        // Row checks against the court's expense accounts.
        ContasDespesa contas;
        // Reads accounts by column position, BALCO then GRUPO, and keeps only those starting with
        // 3, the ones verificaCategoria looks up.
        m_db.select(QStringLiteral("SELECT BALCO,GRUPO FROM CONPLA_TCE WHERE BALCO LIKE '3%'"), {},
                    [&](const fb::Cursor &c) { contas.add(c.text(0), c.text(1)); });
        // With no extra condition, every payable of kSelect is checked, including those already
        // listed as missing a field. The category and functional checks are independent, and each
        // finding writes its own heading line.
        rows(QString(), [&](const Linha &l) {
            switch (verificaCategoria(l.catec, contas)) {
            case Categoria::Valida:
                break;
            case Categoria::InformeSubelemento:
                out.line(QStringLiteral("<<  CATEGORIA INVÁLIDA (Informe o subelemento) >> "));
                commitment(formatoC(l));
                break;
            case Categoria::NaoExiste:
                out.line(QStringLiteral("<<  CATEGORIA INVÁLIDA (NÃO EXISTE NA TABELA DO TCM) >> "));
                commitment(formatoC(l));
                break;
            }
            if (funcionalIncompleta(l.cfpro)) {
                out.line(QStringLiteral("<<  FUNCIONAL INVÁLIDA (") + l.cfpro + QStringLiteral(") >> "));
                commitment(formatoC(l));
            }
        });
    } catch (const std::exception &e) {
        // Any std::exception from the sections or the account load lands here, including a failed
        // write from Writer.
        result.failed = true;
        result.failure = errorMessage(e);
        try {
            // The FALHA line is recorded in m_lines when its write succeeds, so the printed report
            // shows it too.
            out.line(QStringLiteral("FALHA-> ") + result.failure);
        } catch (const std::exception &) {
            // the file itself failed: the message below still says why
        }
        file.close();
        // result.lines holds every line written up to the failure.
        result.lines = out.m_lines;
        messages.warning(QStringLiteral("Atenção"), result.failure);
        return result;
    }
    file.close();
    result.lines = out.m_lines;
    // Checked after close, so an error left on the file, such as one raised while flushing, still
    // marks the run failed even though every line was accepted.
    if (file.error() != QFileDevice::NoError) {
        result.failed = true;
        result.failure = file.errorString();
        messages.warning(QStringLiteral("Atenção"), result.failure);
    }
    return result;
}

report::Definition relatorioRestosReport(const QString &clnt1, const QStringList &lines)
{
    using namespace report;
    Definition def;
    def.title = QStringLiteral("INCONSISTENCIAS - AUDESP");
    def.pageSize = QSizeF(216, 279); // Letter
    def.marginLeft = def.marginTop = def.marginRight = def.marginBottom = 6.35;
    def.twoPasses = true;
    const double w = def.bodyWidth();

    Font title;
    title.pointSize = 11;
    title.bold = true;
    Font bold = title;
    bold.pointSize = 9;
    Font plain;
    plain.pointSize = 8;
    auto doubleRule = [](QList<Element> &elements, double y, double x1, double x2) {
        elements << Element::line(y, x1, x2) << Element::line(y + 0.8, x1, x2);
    };

    Band &ph = def.pageHeader;
    ph.height = 30;
    ph.elements << Element::label(QRectF(0, 0, w, 6), clnt1, title, Align::Center);
    ph.elements << Element::label(QRectF(0, 7, w, 5), QStringLiteral("INCONSISTENCIAS - AUDESP"), bold, Align::Center);
    ph.elements << Element::text(QRectF(w - 40, 7, 40, 5),
                                 [](const Context &c) {
                                     // Page numbers have at least two digits: page 3 of 12 prints
                                     // "Pag. 03 de 12", and page 125 prints "125" in full.
                                     return QStringLiteral("Pag. %1 de %2")
                                         .arg(c.page, 2, 10, QLatin1Char('0'))
                                         .arg(c.pageCount, 2, 10, QLatin1Char('0'));
                                 },
                                 plain, Align::Right);
    ph.elements << Element::label(QRectF(0, 12.5, w, 5), QStringLiteral("RESTOS A PAGAR"), bold, Align::Center);
    doubleRule(ph.elements, 19, 0, w);
    ph.elements << Element::label(QRectF(0, 21, w, 5),
                                  QStringLiteral("PRINCIPAIS CORREÇÕES À SEREM FEITAS NOS RESTOS A PAGAR"), bold,
                                  Align::Center);
    doubleRule(ph.elements, 27, 0, w);

    // The file's lines, once, over as many pages as they need.
    Font mono;
    mono.family = QStringLiteral("DejaVu Sans Mono");
    mono.pointSize = 7.5;
    // The lines become one text for a single memo; none of them holds a break of its own, because
    // Writer split them.
    const QString text = lines.join(QLatin1Char('\n'));
    def.detail.height = 2;
    def.detail.elements << Element::memo(QRectF(0, 1, w, 1), [text](const Context &) { return text; }, mono);

    def.pageFooter.height = 4;
    doubleRule(def.pageFooter.elements, 1.5, 0, w);

    def.summary.height = 10;
    // The end mark is centred, with its rules running 25 on either side of the middle of the body
    // width.
    doubleRule(def.summary.elements, 2, w / 2 - 25, w / 2 + 25);
    def.summary.elements << Element::label(QRectF(0, 3.5, w, 5), QStringLiteral("F I M"), bold, Align::Center);
    doubleRule(def.summary.elements, 8.5, w / 2 - 25, w / 2 + 25);
    return def;
}

} // namespace sigap
