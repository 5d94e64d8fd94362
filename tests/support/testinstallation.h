// Test helpers: a temporary installation (Zelt.ini, data folder and an accounting database
// made from the demo schema) and a Messages implementation that records what was said.
#pragma once

#include "config/zeltini.h"
#include "data/database.h"
#include "data/fb.h"
#include "sigap/messages.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace sigap::test {

class TempInstallation
{
public:
    // Creates <tmp>/Zelt.ini (local mode, Ano = ano, Caminho_Base_Dados = <tmp>/base/),
    // <tmp>/base/ARQ<ano>/ZELT<ano>.FDB with the schema, and one CADCLI row (MEXER = ano).
    explicit TempInstallation(const QString &ano = QStringLiteral("2009"));
    ~TempInstallation();

    QString root() const;       // the temporary folder
    QString iniPath() const;
    ZeltIni ini() const { return ZeltIni(iniPath()); }
    QString dataDir() const;    // native path of PEGA_CAMINHO("D"), with trailing "/"
    QString dbPath() const;     // native path of the database file
    QString ano() const { return m_ano; }

    // Sets one key of section "ZELT" and writes the ini again (an empty value clears it);
    // ano(), dbPath() and the open attachment keep the exercise the installation was made for.
    void setIni(const QString &key, const QString &value);

    // A connection for building fixtures (same process as the code under test).
    fb::Attachment &attachment();
    void exec(const QString &sql, const fb::Params &params = {});
    // INSERT INTO table (keys...) VALUES (:keys...), values bound as parameters.
    void insert(const QString &table, const QVariantMap &values);

    // A data module on this installation, created (connected, exercise read).
    std::unique_ptr<Database> database();

private:
    QTemporaryDir m_dir;
    QString m_ano;
    QList<QPair<QString, QString>> m_iniValues;
    fb::Attachment m_attachment;

    void writeIni() const;
};

// Records every message; question() answers from a queue (default: false).
class RecordingMessages : public Messages
{
public:
    struct Shown
    {
        MessageIcon icon;
        QString title;
        QString text;
    };
    QList<Shown> shown;
    QList<bool> answers;

    void show(MessageIcon icon, const QString &title, const QString &text) override
    {
        shown.append({icon, title, text});
    }
    bool question(const QString &title, const QString &text, bool) override
    {
        shown.append({MessageIcon::Question, title, text});
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

} // namespace sigap::test
