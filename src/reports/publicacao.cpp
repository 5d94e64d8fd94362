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

bool GRAVA_TRANSP_WEB(Database &db, Messages &messages, const QString &ano, const QString &entidade,
                      const QString &grupo, const QString &subgrupo, const QString &codigoRel,
                      const QString &descricao, const QString &periodo, const QString &arquivo,
                      const PdfExporter &exportar)
{
    // The exported PDF goes into a folder of its own, removed with everything in it on every
    // way out: the program's folder may not be writable, and nothing is left behind.
    QTemporaryDir pasta;
    QString file = arquivo;
    const bool temporario = arquivo.isEmpty();
    try {
        if (temporario) {
            if (!pasta.isValid())
                throw std::runtime_error(
                    QStringLiteral("não foi possível criar uma pasta temporária (%1).").arg(pasta.errorString()).toStdString());
            file = pasta.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + codigoRel
                                  + QStringLiteral(".PDF"));
            exportar(file);
        }
        if (!QFileInfo(file).isFile())
            return true; // the export produced nothing: nothing to store

        QFile pdf(file);
        if (!pdf.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("não foi possível ler o arquivo %1: %2").arg(file, pdf.errorString()).toStdString());
        const QByteArray bytes = pdf.readAll();
        pdf.close();

        fb::Params chave;
        chave.insert(QStringLiteral("EXERCICIO"), ano);
        chave.insert(QStringLiteral("ENTIDADE"), entidade);
        chave.insert(QStringLiteral("GRUPO"), grupo);
        chave.insert(QStringLiteral("SUBGRUPO"), subgrupo);
        chave.insert(QStringLiteral("CODIGOREL"), codigoRel);
        chave.insert(QStringLiteral("PERIODO"), periodo);

        fb::Transaction transaction = db.begin();
        QVariant codigo;
        {
            // A republication replaces the stored PDF: same key, and the same period or none.
            fb::Statement busca(db.attachment(), transaction,
                                QStringLiteral("SELECT CODIGO FROM TAB_TRANSP_WEB WHERE EXERCICIO=:EXERCICIO "
                                               "AND ENTIDADE=:ENTIDADE AND GRUPO=:GRUPO AND SUBGRUPO=:SUBGRUPO "
                                               "AND CODIGOREL=:CODIGOREL AND (PERIODO=:PERIODO OR PERIODO IS NULL) "
                                               "ORDER BY CODIGO"));
            busca.bindAll(chave);
            fb::Cursor c = busca.open();
            if (c.next())
                codigo = c.value(0);
            c.close();
        }
        // The key's values are written again; entity and period as below.
        fb::Params valores = chave;
        valores.remove(QStringLiteral("ENTIDADE"));
        valores.remove(QStringLiteral("PERIODO"));
        valores.insert(QStringLiteral("RELATORIO"), descricao);
        valores.insert(QStringLiteral("PDF"), bytes);
        QString sql;
        if (codigo.isNull()) {
            valores.insert(QStringLiteral("ENTIDADE"), textOrNull(entidade));
            valores.insert(QStringLiteral("PERIODO"), textOrNull(periodo));
            sql = QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, RELATORIO, "
                                 "CODIGOREL, PERIODO, PDF) VALUES (0, :EXERCICIO, :ENTIDADE, :GRUPO, :SUBGRUPO, "
                                 ":RELATORIO, :CODIGOREL, :PERIODO, :PDF)");
        } else {
            // An existing row keeps its number, and its entity and period unless new ones are given.
            sql = QStringLiteral("UPDATE TAB_TRANSP_WEB SET EXERCICIO=:EXERCICIO, GRUPO=:GRUPO, SUBGRUPO=:SUBGRUPO, "
                                 "RELATORIO=:RELATORIO, CODIGOREL=:CODIGOREL, PDF=:PDF");
            if (!periodo.isEmpty()) {
                sql += QStringLiteral(", PERIODO=:PERIODO");
                valores.insert(QStringLiteral("PERIODO"), periodo);
            }
            if (!entidade.isEmpty()) {
                sql += QStringLiteral(", ENTIDADE=:ENTIDADE");
                valores.insert(QStringLiteral("ENTIDADE"), entidade);
            }
            sql += QStringLiteral(" WHERE CODIGO=:CODIGO");
            valores.insert(QStringLiteral("CODIGO"), codigo);
        }
        {
            fb::Statement grava(db.attachment(), transaction, sql);
            grava.bindAll(valores);
            grava.execute();
        }
        transaction.commit();

        if (temporario)
            QFile::remove(file);
        return true;
    } catch (const std::exception &e) {
        if (temporario && !file.isEmpty())
            QFile::remove(file);
        messages.error(QStringLiteral("Erro"), QStringLiteral("O seguinte erro ocorreu:") + errorMessage(e));
        return false;
    }
}

} // namespace sigap
