// Helpers of the run and catalog tests: a small municipality's budget structure, an observer
// that records what the run reports and can cancel at a chosen point, and file reading.
#pragma once

#include "support/testinstallation.h"

#include "generation/run.h"
#include "support/testfiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace sigap::test {

// Two entities with the budget lines, commitments and court accounts the catalogs read.
//   entity 1 "PREFEITURA" (court code 12), entity 2 "CAMARA" (court code 13)
//   FICHA 1 (entity 2): 01/001, função 01, subfunção 031, programa 0001, projeto 2001
//                       "ADMINISTRA", nature 3.1.90.11.00, resource 001
//   FICHA 2 (entity 1): 02/001, função 10, 301, 0010, projeto 2002 "SAUDE", 3.3.90.30.00, 002
//   FICHA 3 (entity 1): 02/002 (unit without court code), as FICHA 2 but nature 3.3.90.39.00
//   FICHA 4 (entity 1): extra-budgetary, classified as FICHA 2, nature 3.1.90.13.00
//   commitments: January on FICHAs 1 (own nature ...11.01), 2 and 4; February on FICHA 3
//                (own natures ...39.01, without court account, and ...39.05)
inline void seedMunicipio(TempInstallation &inst)
{
    auto row = [&](const char *table, const QVariantMap &values) { inst.insert(QLatin1String(table), values); };
    row("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA MUNICIPAL DE TESTE"}, {"CODAUDESP", 12},
                       {"CGC", "04.092.706/0001-81"}});
    row("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "CAMARA MUNICIPAL DE TESTE"}, {"CODAUDESP", 13},
                       {"CGC", "04.100.200/0001-10"}});
    row("TABPODER", {{"PODER", "01"}, {"NOME", "CAMARA MUNICIPAL"}});
    row("TABPODER", {{"PODER", "02"}, {"NOME", "PREFEITURA MUNICIPAL"}});
    row("TABORGAO", {{"PODER", "01"}, {"ORGAO", "001"}, {"NOME", "CAMARA MUNICIPAL"}, {"CODAUDESP", 1}});
    row("TABORGAO", {{"PODER", "02"}, {"ORGAO", "001"}, {"NOME", "GABINETE DO PREFEITO"}, {"CODAUDESP", 7}});
    row("TABORGAO", {{"PODER", "02"}, {"ORGAO", "002"}, {"NOME", QStringLiteral("SECRETARIA DE SAÚDE")}});
    row("TABFUNCAO", {{"FUNCAO", "01"}, {"NOME", "LEGISLATIVA"}});
    row("TABFUNCAO", {{"FUNCAO", "10"}, {"NOME", QStringLiteral("SAÚDE")}});
    row("TABSUBFUNCAO", {{"SUBFUNCAO", "031"}, {"NOME", QStringLiteral("AÇÃO LEGISLATIVA")}});
    row("TABSUBFUNCAO", {{"SUBFUNCAO", "301"}, {"NOME", QStringLiteral("ATENÇÃO BÁSICA")}});
    row("TABPROGRAMA", {{"PROGRAMA", "0001"}, {"NOME", "PROCESSO LEGISLATIVO"}});
    row("TABPROGRAMA", {{"PROGRAMA", "0010"}, {"NOME", "SAUDE PARA TODOS"}});
    row("TABPROJATIV", {{"PROJATIV", "2001"}, {"NOME", "ADMINISTRA"}});
    row("TABPROJATIV", {{"PROJATIV", "2002"}, {"NOME", "SAUDE"}});
    row("VINGRUPO", {{"VINGRUPO", "001"}, {"VINGRUPONOME", QStringLiteral("RECURSOS PRÓPRIOS")}});
    row("VINGRUPO", {{"VINGRUPO", "002"}, {"VINGRUPONOME", "SUS"}});

    auto ficha = [&](int ficha, int empresa, const char *poder, const char *orgao, const char *funcao,
                     const char *subfuncao, const char *programa, const char *projativ, const char *nature,
                     const char *vingrupo, const char *extra) {
        const QString n = QLatin1String(nature); // "3.1.90.11.00"
        const QStringList p = n.split(QLatin1Char('.'));
        row("DESDIS", {{"FICHA", ficha}, {"EMPRESA", empresa}, {"PODER", poder}, {"ORGAO", orgao},
                       {"FUNCAO", funcao}, {"SUBFUNCAO", subfuncao}, {"PROGRAMA", programa},
                       {"PROJATIV", projativ}, {"CATEGORIA", p[0]}, {"GRUPO", p[1]}, {"MODALIDADE", p[2]},
                       {"ELEMENTO", p[3]}, {"DESDOBRO", p[4]}, {"VINGRUPO", vingrupo}, {"EXTRA", extra},
                       {"BALCO", extra[0] == 'S' ? "211110100" : "333900000"}});
    };
    ficha(1, 2, "01", "001", "01", "031", "0001", "2001", "3.1.90.11.00", "001", "N");
    ficha(2, 1, "02", "001", "10", "301", "0010", "2002", "3.3.90.30.00", "002", "N");
    ficha(3, 1, "02", "002", "10", "301", "0010", "2002", "3.3.90.39.00", "002", "N");
    ficha(4, 1, "02", "001", "10", "301", "0010", "2002", "3.1.90.13.00", "002", "S");

    auto empenho = [&](int pkemp, int ficha, const QDate &date, const char *nature) {
        const QStringList p = QString::fromLatin1(nature).split(QLatin1Char('.'));
        row("DESPES", {{"PKEMP", pkemp}, {"NEMPG", pkemp}, {"TPEM", "OR"}, {"FICHA", ficha},
                       {"DATAE", QDateTime(date, QTime(0, 0))}, {"VADEM", 0},
                       {"CATEGORIA", p[0]}, {"GRUPO", p[1]}, {"MODALIDADE", p[2]}, {"ELEMENTO", p[3]},
                       {"DESDOBRO", p[4]}});
    };
    empenho(1, 1, QDate(2009, 1, 10), "3.1.90.11.01");
    empenho(2, 2, QDate(2009, 1, 15), "3.3.90.30.00");
    empenho(3, 3, QDate(2009, 2, 5), "3.3.90.39.01");
    empenho(4, 4, QDate(2009, 1, 20), "3.1.90.13.00");
    empenho(5, 3, QDate(2009, 2, 10), "3.3.90.39.05");

    auto conta = [&](const char *balco, const char *tipo, const QString &titulo) {
        row("CONPLA_TCE", {{"BALCO", balco}, {"TIPO", tipo}, {"TITCO", titulo}});
    };
    conta("331901100000000", "S", QStringLiteral("VENCIMENTOS E VANTAGENS FIXAS"));
    conta("331901101000000", "A", QStringLiteral("VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"));
    conta("333903000000000", "A", QStringLiteral("MATERIAL DE CONSUMO"));
    conta("333903900000000", "S", QStringLiteral("OUTROS SERVIÇOS DE TERCEIROS - PJ"));
    conta("333903905000000", "A", QStringLiteral("SERVIÇOS DE LIMPEZA"));
}

// Records what the run reports; hooks let a test act at a chosen point (for example press
// "Cancela&r" from within processEvents()).
class RecordingObserver : public RunObserver
{
public:
    QStringList events;
    QList<bool> locks;
    int overallDone = 0, overallTotal = 0;
    QString currentFile;
    int fileDone = 0;
    // Called from processEvents(); the run can be cancelled there as by the window.
    std::function<void()> onProcessEvents;

    void runLocked(bool locked) override { locks << locked; events << (locked ? "lock" : "unlock"); }
    void fileStarted(int, const FileRow &file) override
    {
        currentFile = file.name;
        fileDone = 0;
        events << "start " + file.name;
    }
    void fileProgress(int done, int) override { fileDone = done; }
    void fileFinished(int, const FileRow &file) override { events << "finish " + file.name; }
    void overallProgress(int done, int total) override
    {
        overallDone = done;
        overallTotal = total;
    }
    void processEvents() override
    {
        if (onProcessEvents)
            onProcessEvents();
    }
};

// The expected text of a SIGAP file: declaration, root, one element per record and field.
inline QString sigapFile(const QString &name, const QStringList &fields, const QList<QStringList> &records)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + name + QStringLiteral(">\r\n");
    for (const QStringList &record : records) {
        text += QStringLiteral("<Elem") + name + QStringLiteral(">\r\n");
        for (int i = 0; i < fields.size(); ++i)
            text += QLatin1Char('<') + fields[i] + QLatin1Char('>') + record.value(i) + QStringLiteral("</")
                + fields[i] + QStringLiteral(">\r\n");
        text += QStringLiteral("</Elem") + name + QStringLiteral(">\r\n");
    }
    return text + QStringLiteral("</") + name + QStringLiteral(">\r\n");
}

// The files of a folder, sorted.
inline QStringList folderFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    return files;
}

} // namespace sigap::test
