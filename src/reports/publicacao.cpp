#include "reports/publicacao.h"

#include "base/error.h"
#include "data/database.h"
#include "sigap/messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace sigap {

namespace {

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

bool PUBLICA_WEB_ATIVO(Database &db)
{
    try {
        bool ativo = false;
        db.select(QStringLiteral("SELECT TRANSP_WEB FROM CADCLI"), {}, [&](const fb::Cursor &c) {
            ativo = c.text(0) == QLatin1String("S");
        });
        return ativo;
    } catch (const std::exception &) {
        return false; // an installation without the column does not publish
    }
}

bool SALVA_WEB(Database &db, Messages &messages, const Publicacao &publicacao, const PdfExporter &exportar)
{
    if (!PUBLICA_WEB_ATIVO(db))
        return false;
    if (!messages.question(QStringLiteral("PUBLICAR WEB ?"),
                           QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"),
                           true))
        return false;
    return publicar(db, messages, publicacao, exportar);
}

bool publicar(Database &db, Messages &messages, const Publicacao &publicacao, const PdfExporter &exportar)
{
    QString ano;
    QString entidade = publicacao.entidade.trimmed();
    try {
        ano = db.readAnoExercicio();
        // Joint and consolidated printouts are stored under the main entity.
        if (entidade.isEmpty())
            db.select(QStringLiteral("SELECT EMPRESA FROM CADCLI"), {},
                      [&](const fb::Cursor &c) { entidade = c.text(0); });
    } catch (const std::exception &e) {
        messages.error(QStringLiteral("Erro"), QStringLiteral("O seguinte erro ocorreu:") + errorMessage(e));
        return false;
    }
    return GRAVA_TRANSP_WEB(db, messages, ano, entidade, QString::fromLatin1(kGrupoPrestacao), publicacao.subgrupo,
                            publicacao.codigoRel, publicacao.descricao, publicacao.periodo, QString(), exportar);
}

namespace {

// The report key of a publication, as the lookup matches it.
struct ChaveWeb
{
    QString ano, entidade, grupo, subgrupo, codigoRel, periodo;

    fb::Params params() const
    {
        return {{QStringLiteral("EXERCICIO"), ano},      {QStringLiteral("ENTIDADE"), entidade},
                {QStringLiteral("GRUPO"), grupo},        {QStringLiteral("SUBGRUPO"), subgrupo},
                {QStringLiteral("CODIGOREL"), codigoRel}, {QStringLiteral("PERIODO"), periodo}};
    }
};

// The rows of the key: same exercise, entity, group, subgroup and code, and the same period
// or none (an earlier row without period is taken over by the new one).
const char *const kChaveSql = "EXERCICIO=:EXERCICIO AND ENTIDADE=:ENTIDADE AND GRUPO=:GRUPO AND SUBGRUPO=:SUBGRUPO "
                              "AND CODIGOREL=:CODIGOREL AND (PERIODO=:PERIODO OR PERIODO IS NULL)";

// Reads the exported PDF; throws when it cannot be read.
QByteArray readPdf(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("não foi possível ler o arquivo %1: %2").arg(file, pdf.errorString()).toStdString());
    return pdf.readAll();
}

// Stores the PDF in the key's row, or in a new row (CODIGO 0, numbered by the database), in
// one transaction that keeps other publications out of the table until it ends: two first
// publications of one report at once make one row, the second finding the first's.
void storeByKey(Database &db, const ChaveWeb &chave, const QString &descricao, const QByteArray &bytes)
{
    fb::TransactionOptions options;
    options.protectedWrite = QStringList{QStringLiteral("TAB_TRANSP_WEB")};
    fb::Transaction transaction = db.begin(options);
    QVariant codigo;
    {
        fb::Statement busca(db.attachment(), transaction,
                            QStringLiteral("SELECT CODIGO FROM TAB_TRANSP_WEB WHERE ") + QLatin1String(kChaveSql)
                                + QStringLiteral(" ORDER BY CODIGO"));
        busca.bindAll(chave.params());
        fb::Cursor c = busca.open();
        if (c.next())
            codigo = c.value(0);
        c.close();
    }
    // The key's values are written again; entity and period as below.
    fb::Params valores = chave.params();
    valores.insert(QStringLiteral("RELATORIO"), descricao);
    valores.insert(QStringLiteral("PDF"), bytes);
    QString sql;
    if (codigo.isNull()) {
        valores.insert(QStringLiteral("ENTIDADE"), textOrNull(chave.entidade));
        valores.insert(QStringLiteral("PERIODO"), textOrNull(chave.periodo));
        sql = QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, RELATORIO, "
                             "CODIGOREL, PERIODO, PDF) VALUES (0, :EXERCICIO, :ENTIDADE, :GRUPO, :SUBGRUPO, "
                             ":RELATORIO, :CODIGOREL, :PERIODO, :PDF)");
    } else {
        // The row found, by the key it was found by and its number: an existing row keeps its
        // number, and its entity and period unless new ones are given.
        sql = QStringLiteral("UPDATE TAB_TRANSP_WEB SET EXERCICIO=:EXERCICIO, GRUPO=:GRUPO, SUBGRUPO=:SUBGRUPO, "
                             "RELATORIO=:RELATORIO, CODIGOREL=:CODIGOREL, PDF=:PDF");
        if (!chave.periodo.isEmpty())
            sql += QStringLiteral(", PERIODO=:NOVO_PERIODO");
        if (!chave.entidade.isEmpty())
            sql += QStringLiteral(", ENTIDADE=:NOVA_ENTIDADE");
        sql += QStringLiteral(" WHERE CODIGO=:CODIGO AND ") + QLatin1String(kChaveSql);
        valores.insert(QStringLiteral("NOVO_PERIODO"), chave.periodo);
        valores.insert(QStringLiteral("NOVA_ENTIDADE"), chave.entidade);
        valores.insert(QStringLiteral("CODIGO"), codigo);
    }
    fb::Statement grava(db.attachment(), transaction, sql);
    grava.bindAll(valores);
    grava.execute();
    if (grava.affectedRows() == 0)
        throw std::runtime_error(
            QStringLiteral("o relatório publicado (código %1) não foi encontrado para ser substituído; nada foi gravado.")
                .arg(codigo.toString())
                .toStdString());
    transaction.commit();
}

} // namespace

bool GRAVA_TRANSP_WEB(Database &db, Messages &messages, const QString &ano, const QString &entidade,
                      const QString &grupo, const QString &subgrupo, const QString &codigoRel,
                      const QString &descricao, const QString &periodo, const QString &arquivo,
                      const PdfExporter &exportar)
{
    // The exported PDF goes into a folder of its own, removed with everything in it on every
    // way out: the program's folder may not be writable, and nothing is left behind.
    QTemporaryDir pasta;
    QString file = arquivo;
    try {
        if (arquivo.isEmpty()) {
            if (!pasta.isValid())
                throw std::runtime_error(
                    QStringLiteral("não foi possível criar uma pasta temporária (%1).").arg(pasta.errorString()).toStdString());
            file = pasta.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + codigoRel
                                  + QStringLiteral(".PDF"));
            exportar(file);
        }
        if (!QFileInfo(file).isFile())
            return true; // the export produced nothing: nothing to store
        const QByteArray bytes = readPdf(file);
        guardConflicts(QStringLiteral("a publicação do relatório"), [&] {
            storeByKey(db, ChaveWeb{ano, entidade, grupo, subgrupo, codigoRel, periodo}, descricao, bytes);
        });
        return true;
    } catch (const std::exception &e) {
        messages.error(QStringLiteral("Erro"), QStringLiteral("O seguinte erro ocorreu:") + errorMessage(e));
        return false;
    }
}

} // namespace sigap
