/*
 * Builds the click tests' single installation on first use and switches its database between
 * reachable and unreachable. breakDatabase rewrites Zelt.ini to point at a missing folder.
 * restoreDatabase writes the demo ini back and reconnects, but only after a break.
 */
#include "clickenv.h"

#include "config/zeltini.h"
#include "demo/demo.h"

#include <QFile>

#include <stdexcept>

namespace sigap::test {

ClickEnv &ClickEnv::get()
{
    // Built on the first call and kept for the rest of the process.
    static ClickEnv env;
    return env;
}

ClickEnv::ClickEnv()
{
    m_demo = std::make_unique<DemoInstallation>(2026);
    // The fixture's own connection goes: the windows' writes must not wait for it.
    m_demo->attachment.close();
    m_db = std::make_unique<Database>(ZeltIni(m_demo->root + QStringLiteral("/Zelt.ini")));
    m_db->create();
    fillClipboard();
}

void ClickEnv::breakDatabase()
{
    m_db->disconnect();
    QFile ini(m_demo->root + QStringLiteral("/Zelt.ini"));
    // A failed open throws, so no test goes on believing the database is broken.
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Zelt.ini");
    ini.write(QStringLiteral("[ZELT]\r\nAno=%1\r\nCaminho_Base_Dados=%2/parado/\r\n")
                  .arg(demo::DemoYear)
                  .arg(m_demo->root)
                  .toLatin1());
    ini.close();
    m_broken = true;
}

void ClickEnv::restoreDatabase()
{
    // Without an earlier break there is nothing to undo, and the open connection is kept.
    if (!m_broken)
        return;
    m_db->disconnect();
    demo::writeDemoIni(m_demo->root);
    m_db->connect();
    m_broken = false;
}

} // namespace sigap::test
