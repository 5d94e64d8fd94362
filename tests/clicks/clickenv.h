// The installation the click tests drive: a copy of the demo municipality of its own (the
// windows write to it), the data module on it, messages that answer "Sim" and are recorded,
// the answerer of modal dialogs and an output folder for the generation.
#pragma once

#include "clickdriver.h"
#include "demofixture.h"

#include "data/database.h"
#include "sigap/messages.h"

#include <QTemporaryDir>

#include <memory>

namespace sigap::test {

// Records every message; every question is answered yes, so that the deeper paths run.
class AnsweringMessages : public Messages
{
public:
    struct Shown
    {
        MessageIcon icon;
        QString title;
        QString text;
    };
    QList<Shown> shown;
    bool answer = true;

    void show(MessageIcon icon, const QString &title, const QString &text) override { shown.append({icon, title, text}); }
    bool question(const QString &title, const QString &text, bool) override
    {
        shown.append({MessageIcon::Question, title, text});
        return answer;
    }
};

class ClickEnv
{
public:
    // One demo per test process, generated on first use.
    static ClickEnv &get();

    QString root() const { return m_demo->root; }
    QString outputFolder() const { return m_out.path() + QLatin1Char('/'); }
    QString programFolder() const { return m_program.path(); }

    Database &db() { return *m_db; }
    AnsweringMessages messages;
    ModalAnswerer answerer;

    // The database out of reach, as when the server stops: the connection is dropped and
    // the ini points where there is no database (nor data folder) any more.
    void breakDatabase();
    void restoreDatabase();
    bool databaseBroken() const { return m_broken; }

private:
    ClickEnv();

    std::unique_ptr<DemoInstallation> m_demo;
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_out;
    QTemporaryDir m_program;
    bool m_broken = false;
};

} // namespace sigap::test
