// The generation run: the checks before anything is touched, the file list, the closing
// message and the log, cancellation and failures.
#include "runfixture.h"

#include "data/database.h"
#include "generation/crosschecks.h"

#include <gtest/gtest.h>

namespace sigap::test {
namespace {

// QChar 13 is the carriage return; the expected check messages separate their lines with it, while
// the remaining-payables suffix further down starts with a plain "\n" instead.
const QChar CR(13);

// Each test gets its own installation seeded with a municipio, an empty temporary output folder,
// recording doubles for messages and progress, and January options with negocios and
// relacionamento off. SetUp also leaves a file and a log as a previous run would, so tests can
// prove these are kept or replaced.
class Run : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seedMunicipio(inst);
        // The month travels as two-digit text; the data the tests seed is dated in January 2009 so
        // that it falls inside this month.
        options.mes = QStringLiteral("01");
        options.pastaDestino = out.path();
        options.negocios = false; // the groups under test are chosen per test
        options.relacionamento = false;
        // What a previous run left: a file in the folder and its log.
        writeBytes(out.path() + QStringLiteral("/Orgao.xml"), "previous file");
        // A one-record log stands for the previous run's; its bytes are kept next so that later
        // tests can check byte for byte that a stopped or failed run left it alone.
        saveErrorLog(logPath(), {LogRecord{QStringLiteral("ORGAO.XML"), 1, QStringLiteral("ANTERIOR"),
                                           QStringLiteral("EM ALGUM LUGAR"), QDate(2009, 1, 2), QTime(10, 0)}});
        previousLog = readBytes(logPath());
    }

    // The file name is appended with no separator, so dataDir() is expected to end with one.
    QString logPath() const { return inst.dataDir() + QStringLiteral("ERROLOG.XML"); }

    // The database is opened once and reused, including when a test has already set db itself.
    // Each call builds a fresh GenerationRun on the fixture's own doubles, and the reference it
    // returns is valid only until the next call.
    GenerationRun &makeRun()
    {
        if (!db)
            db = inst.database();
        run = std::make_unique<GenerationRun>(*db, messages, observer);
        return *run;
    }

    // This reads the list of the most recent run in list order, so makeRun must have been called
    // first.
    QStringList fileNames() const
    {
        QStringList names;
        for (const FileRow &f : run->files())
            names << f.name;
        return names;
    }

    // Members are destroyed in reverse order of declaration, so run goes before the observer,
    // messages and db it refers to, and db goes before inst.
    TempInstallation inst;
    std::unique_ptr<Database> db;
    QTemporaryDir out;
    RecordingMessages messages;
    RecordingObserver observer;
    std::unique_ptr<GenerationRun> run;
    RunOptions options;
    QByteArray previousLog;
};

// sizeText divides bytes by 1024 and shows three decimals with a comma and no thousands separator.
// For example, 81/1024 = 0.0791 gives "0,079", 12800/1024 = 12.5 gives "12,500", and 1536000/1024
// = 1500 gives "1500,000".
TEST(FileRowSize, KilobytesWithThreeDecimalsInBrazilianFormat)
{
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = {{-1, "1,000 Kb"}, {0, "0,000 Kb"}, {81, "0,079 Kb"}, {12800, "12,500 Kb"}, {1536000, "1500,000 Kb"}};
    for (const auto &c : cases) {
        FileRow row;
        row.bytes = c.bytes;
        EXPECT_EQ(row.sizeText(), QLatin1String(c.text)) << c.bytes;
    }
}

// Every case must end NotStarted with exactly one message and must touch nothing: no list row, the
// folder and the log as they were. Only the remaining-payables cases take the lock first and
// release it.
TEST_F(Run, ChecksBeforeTheRunStopItWithTheirMessage)
{
    // Amounts use Brazilian formatting, with a dot for thousands and a comma for decimals, so the
    // receipt of 1000.0 shows as 1.000,00 against the ledger's 999,99. The block closes with a
    // line of 87 dashes.
    const QString receita =
        QStringLiteral("Receitas orçamentárias lançadas no periodo não estão atualizadas no diário Razão.") + CR
        + QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo ! ") + CR + CR
        + QStringLiteral("-----------------TOTAL ORÇAMENTÁRIO DE RECEITAS------------------------") + CR
        + QStringLiteral("MÓDULO CONTAS           = 1.000,00") + CR + QStringLiteral("MÓDULO DIÁRIO-SIGAP = 999,99")
        + CR + QString(87, QLatin1Char('-'));
    const QString despesa =
        QStringLiteral("Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no diário Razão. ")
        + CR + QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo ! ") + CR + CR
        + QStringLiteral("-----------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-------------") + CR
        + QStringLiteral("MÓDULO CONTAS           = 12.345,67") + CR + QStringLiteral("MÓDULO DIÁRIO-SIGAP = 0,00")
        + CR + QString(87, QLatin1Char('-'));
    // This suffix is appended to each of the three remaining-payables messages.
    const QString restos = QStringLiteral("\nEntre em Parâmetros > Restos à Pagar e verifique!!!");

    // This seeds one budget revenue line (EXTRA "N") with a receipt of modulo on 15 January and a
    // class-4 credit of diario that same day. With 1000.0 against 999.99 the revenue check stops
    // the run over a single cent.
    auto receitaDe = [](TempInstallation &i, double modulo, double diario) {
        i.insert("RECDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"CODRE", "1112.02.00"}, {"EXTRA", "N"}});
        i.insert("RECEIT", {{"NLANC", 1}, {"FICHA", 1}, {"DTLAN", QDate(2009, 1, 15)}, {"VAREC", modulo}});
        i.insert("CONDIA_TCE", {{"SEQUENCIA", 1}, {"DATAE", QDate(2009, 1, 15)}, {"BALCO", "411120200000000"},
                                {"CREDI", diario}, {"DEBIT", 0}, {"IE", 1}});
    };
    // A single GL commitment of 12345.67 with no ledger posting yields the expense message with
    // 12.345,67 against 0,00.
    auto despesaDe = [](TempInstallation &i) {
        i.insert("DESPES", {{"PKEMP", 90}, {"FICHA", 2}, {"TPEM", "GL"}, {"VADEM", "12345.67"},
                            {"DATAE", QDateTime(QDate(2009, 1, 31), QTime(17, 0))}});
    };
    // This seeds an extra-budgetary line with an RP commitment that carries all three
    // previous-year classifications, then drops the named key so that the field is left out of the
    // insert.
    auto restoSem = [](TempInstallation &i, const char *missing) {
        i.insert("DESDIS", {{"FICHA", 20}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321110000"}});
        QVariantMap emp{{"PKEMP", 20}, {"FICHA", 20}, {"TPEM", "RP"}, {"VADEM", 0},
                        {"CODLO_ANT", "0201001"}, {"CATEC_ANT", "3.3.90.30.00"}, {"CFPRO_ANT", "10.301.0010.2002"}};
        emp.remove(QLatin1String(missing));
        i.insert("DESPES", emp);
    };

    // setup receives the case's own installation and a copy of the fixture options, and may change
    // either one.
    struct Case
    {
        const char *name;
        std::function<void(TempInstallation &, RunOptions &)> setup;
        MessageIcon icon;
        QString title, text;
        bool locked; // stopped after the lock (remaining payables)
    };
    // The first three cases stop on the options alone. The later cases stop on data: a payment
    // order, the revenue and expense comparisons, and remaining payables.
    const QList<Case> cases = {
        {"no folder", [](TempInstallation &, RunOptions &o) { o.pastaDestino.clear(); }, MessageIcon::Warning,
         "Atenção", "Local onde o Arquivo será gerado Inexistente!", false},
        {"missing folder", [](TempInstallation &, RunOptions &o) { o.pastaDestino += "/nada"; },
         MessageIcon::Warning, "Atenção", "Local onde o Arquivo será gerado Inexistente!", false},
        {"no group", [](TempInstallation &, RunOptions &o) { o.complementares = false; }, MessageIcon::Warning,
         "Atenção", "Selecione pelo menos 1(um) tipo de arquivo a ser gerado!", false},
        {"payment without apportionment",
         [](TempInstallation &i, RunOptions &) {
             // A January payment order with COMP "S" and no RATEIO_PAGAMENTO row is the payment
             // without apportionment that stops the run with an error.
             i.insert("ORDPAG", {{"ORDPG", 7}, {"EMPRESA", 1}, {"DTPAG", QDate(2009, 1, 20)}, {"COMP", "S"}});
         },
         MessageIcon::Error, "Geração Interrompida!!!",
         QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!") + CR
             + "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
               "\"6-Efetuar Rateio dos cheques p/ empenhos\"",
         false},
        {"revenue differs by a cent", [&](TempInstallation &i, RunOptions &) { receitaDe(i, 1000.0, 999.99); },
         MessageIcon::Warning, "Atenção", receita, false},
        {"expense differs", [&](TempInstallation &i, RunOptions &) { despesaDe(i); }, MessageIcon::Warning,
         "Atenção", despesa, false},
        {"revenue is checked first",
         [&](TempInstallation &i, RunOptions &) {
             // Both the revenue and the expense mismatch are present, yet only the revenue message
             // is expected, which shows that revenue is checked first and stops the run before
             // expense is reached.
             receitaDe(i, 1000.0, 999.99);
             despesaDe(i);
         },
         MessageIcon::Warning, "Atenção", receita, false},
        {"remaining payables without unit",
         [&](TempInstallation &i, RunOptions &o) {
             restoSem(i, "CODLO_ANT");
             // The remaining-payables check needs the negocios group selected, and it runs after
             // the lock is taken, which is why these cases expect locked to be true.
             o.negocios = true;
         },
         MessageIcon::Warning, "Atenção",
         "Existem Empenhos de Restos à Pagar sem a Unidade Orçamentária do Exercício Anterior!!!" + restos, true},
        {"remaining payables without economic category",
         [&](TempInstallation &i, RunOptions &o) {
             restoSem(i, "CATEC_ANT");
             o.negocios = true;
         },
         MessageIcon::Warning, "Atenção",
         "Existem Empenhos de Restos à Pagar sem a Categoria Econômica do Exercício Anterior!!!" + restos, true},
        {"remaining payables without functional",
         [&](TempInstallation &i, RunOptions &o) {
             restoSem(i, "CFPRO_ANT");
             o.negocios = true;
         },
         MessageIcon::Warning, "Atenção",
         "Existem Empenhos de Restos à Pagar sem a Funcional do Exercício Anterior!!!" + restos, true},
    };

    // A fresh installation per case keeps one case's inserts out of the next. The output folder is
    // shared, so Orgao.xml is rewritten for each case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempInstallation local;
        seedMunicipio(local);
        RunOptions o = options;
        c.setup(local, o);
        writeBytes(out.path() + QStringLiteral("/Orgao.xml"), "previous file");
        // An empty log is saved and its bytes captured so that the comparison further down can
        // detect any rewrite.
        saveErrorLog(local.dataDir() + QStringLiteral("ERROLOG.XML"), {});
        const QByteArray localLog = readBytes(local.dataDir() + QStringLiteral("ERROLOG.XML"));

        auto localDb = local.database();
        // Separate doubles per case make the message count and the lock sequence belong to this
        // case alone.
        RecordingMessages said;
        RecordingObserver seen;
        GenerationRun r(*localDb, said, seen);
        EXPECT_EQ(r.execute(o), RunOutcome::NotStarted);

        ASSERT_EQ(said.shown.size(), 1);
        EXPECT_EQ(said.shown[0].icon, c.icon);
        EXPECT_EQ(said.shown[0].title, c.title);
        EXPECT_EQ(said.shown[0].text, c.text);
        // Nothing touched: no list row, the folder and the previous log as they were.
        EXPECT_TRUE(r.files().isEmpty());
        EXPECT_EQ(folderFiles(out.path()), QStringList{QStringLiteral("Orgao.xml")});
        EXPECT_EQ(readBytes(out.path() + QStringLiteral("/Orgao.xml")), QByteArray("previous file"));
        EXPECT_EQ(readBytes(local.dataDir() + QStringLiteral("ERROLOG.XML")), localLog);
        // The observer records each lock change; {true, false} means the lock was taken and then
        // released.
        EXPECT_EQ(seen.locks, c.locked ? (QList<bool>{true, false}) : QList<bool>{});
        EXPECT_FALSE(r.isLocked());
        EXPECT_FALSE(r.isRunning());
    }
}

// Revenue for January is the 1000 from FICHA 1 alone, and the ledger reaches 1000 only as the 1200
// credit less the 200 debit. Expense is OR 100 plus GL 200 = 300, matched by the 300 debit on the
// 1924... account. All other rows are seeded to show that they are left out.
TEST_F(Run, ChecksPassWhenOnlyWhatCountsAgrees)
{
    // Revenue: 1000 received on a budget line (on the last day of the month) against 1000 of
    // class-4 credits; extra-budgetary receipts, closing entries 33/34, other months and
    // other classes do not count.
    inst.insert("RECDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"EXTRA", "N"}});
    inst.insert("RECDIS", {{"FICHA", 2}, {"EMPRESA", 1}, {"EXTRA", "S"}});
    inst.insert("RECEIT", {{"NLANC", 1}, {"FICHA", 1}, {"DTLAN", QDate(2009, 1, 31)}, {"VAREC", "1000.00"}});
    inst.insert("RECEIT", {{"NLANC", 2}, {"FICHA", 2}, {"DTLAN", QDate(2009, 1, 10)}, {"VAREC", "55.00"}});
    inst.insert("RECEIT", {{"NLANC", 3}, {"FICHA", 1}, {"DTLAN", QDate(2009, 2, 1)}, {"VAREC", "77.00"}});
    // seq gives each posting its own SEQUENCIA, and the lambda advances it on every call.
    int seq = 1;
    auto posting = [&](const QDate &date, const char *balco, const char *debit, const char *credit, int ie) {
        inst.insert("CONDIA_TCE", {{"SEQUENCIA", seq++}, {"DATAE", date}, {"BALCO", balco}, {"DEBIT", debit},
                                   {"CREDI", credit}, {"IE", ie}});
    };
    posting(QDate(2009, 1, 31), "411120200000000", "0", "1200.00", 1);
    posting(QDate(2009, 1, 12), "411120200000000", "200.00", "0", 1);
    posting(QDate(2009, 1, 31), "411120200000000", "0", "500.00", 33);
    posting(QDate(2009, 1, 31), "411120200000000", "0", "300.00", 34);
    posting(QDate(2009, 2, 1), "411120200000000", "0", "77.00", 1);
    posting(QDate(2009, 1, 5), "311110100000000", "0", "40.00", 1);
    // Expense: only positive commitments of types OR, GL, ES, AD on budget lines count.
    auto empenho = [&](int pk, int ficha, const char *tipo, const char *valor, const QDate &date) {
        inst.insert("DESPES", {{"PKEMP", pk}, {"FICHA", ficha}, {"TPEM", tipo}, {"VADEM", valor},
                               {"DATAE", QDateTime(date, QTime(9, 0))}});
    };
    empenho(50, 2, "OR", "100.00", QDate(2009, 1, 1));
    empenho(51, 2, "GL", "200.00", QDate(2009, 1, 31));
    empenho(52, 2, "ES", "0.00", QDate(2009, 1, 2));
    empenho(53, 2, "AD", "-50.00", QDate(2009, 1, 3));
    empenho(54, 2, "XX", "70.00", QDate(2009, 1, 4));
    // FICHA 4 is the extra-budgetary line, so its 80 stays out of the expense total.
    empenho(55, 4, "OR", "80.00", QDate(2009, 1, 4)); // extra-budgetary line
    empenho(56, 2, "OR", "90.00", QDate(2009, 2, 1));
    posting(QDate(2009, 1, 20), "192410101000000", "300.00", "0", 1);
    // The posting with IE 33 carries zero, so the expense total holds whether or not closing
    // entries are filtered on this side.
    posting(QDate(2009, 1, 20), "192410101000000", "0", "0", 33);
    // Payment orders that do not stop the run: apportioned, not paying commitments, paid
    // after the month or in another year.
    inst.insert("ORDPAG", {{"ORDPG", 1}, {"DTPAG", QDate(2009, 1, 5)}, {"COMP", "S"}});
    inst.insert("RATEIO_PAGAMENTO", {{"ID", 1}, {"ORDPG", 1}, {"PKEMP", 50}});
    inst.insert("ORDPAG", {{"ORDPG", 2}, {"DTPAG", QDate(2009, 1, 5)}, {"COMP", "N"}});
    inst.insert("ORDPAG", {{"ORDPG", 3}, {"DTPAG", QDate(2009, 2, 5)}, {"COMP", "S"}});
    inst.insert("ORDPAG", {{"ORDPG", 4}, {"DTPAG", QDate(2008, 1, 5)}, {"COMP", "S"}});

    // db is set inside the call so that makeRun further down reuses this same connection.
    EXPECT_TRUE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(*(db = inst.database()), messages, QDate(2009, 1, 1), QDate(2009, 1, 31)));
    EXPECT_TRUE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(*db, messages, QDate(2009, 1, 1), QDate(2009, 1, 31)));
    // February: the receipt of 77 meets the posting of 77; the commitment of 90 has none.
    EXPECT_TRUE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(*db, messages, QDate(2009, 2, 1), QDate(2009, 2, 28)));
    // In February the commitment of 90 (PKEMP 56) has no matching posting, so expense fails while
    // revenue, with 77 against 77, passes.
    EXPECT_FALSE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(*db, messages, QDate(2009, 2, 1), QDate(2009, 2, 28)));
    // Passing checks show nothing, so the failing February check produces the only message, which
    // is then cleared before the run.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("MÓDULO CONTAS           = 90,00")));
    messages.shown.clear();

    // With every check passing, the run goes on to completion, and its closing message reports the
    // generated files' defects.
    EXPECT_EQ(makeRun().execute(options), RunOutcome::Completed);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().title, QStringLiteral("ERRO")); // the catalogs' defects
}

// Only the first eight rows are compared in detail, while the observer's totals of 9 also count
// the ninth file.
TEST_F(Run, CompleteRunListsEveryFileAndSavesTheLog)
{
    options.complementares = true;
    EXPECT_EQ(makeRun().execute(options), RunOutcome::Completed);

    const QStringList expected = {"ORGAO.XML",    "UNIDADEORCAMENTARIA.XML", "FUNCAO.XML",
                                  "SUBFUNCAO.XML", "PROGRAMA.XML", "PROJETOATIVIDADEOPERACAOESPECIAL.XML",
                                  "RUBRICADESPESA.XML", "RECURSOVINCULADO.XML", "CREDOR.XML"};
    ASSERT_EQ(fileNames().mid(0, 8), expected.mid(0, 8));
    // These are the expected record counts per file; UNIDADEORCAMENTARIA and
    // PROJETOATIVIDADEOPERACAOESPECIAL are the two files with errors.
    const QList<int> counts = {2, 3, 2, 2, 2, 2, 3, 2};
    const QList<FileStatus> statuses = {FileStatus::Success, FileStatus::WithErrors, FileStatus::Success,
                                        FileStatus::Success, FileStatus::Success, FileStatus::WithErrors,
                                        FileStatus::Success, FileStatus::Success};
    const QStringList writerNames = {"Orgao", "UnidadeOrcamentaria", "Funcao", "SubFuncao", "Programa",
                                     "ProjetoAtividadeOperacaoEspecial", "RubricaDespesa", "RecursoVinculado"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        const FileRow &f = run->files()[i];
        EXPECT_TRUE(f.closed);
        EXPECT_EQ(f.count, counts[i]);
        EXPECT_EQ(f.status, statuses[i]);
        EXPECT_EQ(f.date, QDate::currentDate());
        // List rows use upper-case names, but the files on disk carry the writer's mixed-case
        // name, which is why the size is read from writerNames.
        EXPECT_EQ(f.bytes, QFileInfo(out.path() + QLatin1Char('/') + writerNames[i] + ".xml").size());
    }
    // The previous Orgao.xml was replaced by this run's.
    EXPECT_TRUE(readBytes(out.path() + QStringLiteral("/Orgao.xml")).contains("<orgCodigoOrgao>02</orgCodigoOrgao>"));
    EXPECT_EQ(observer.overallTotal, 9);
    EXPECT_EQ(observer.overallDone, 9);
    EXPECT_EQ(observer.locks, (QList<bool>{true, false}));
    EXPECT_FALSE(run->isLocked());

    // The log of this run replaced the previous one.
    const QList<LogRecord> saved = loadErrorLog(logPath());
    // The saved log must match the in-memory log field by field, and each record is stamped with
    // today's date.
    ASSERT_EQ(saved.size(), run->log().size());
    ASSERT_GE(saved.size(), 2);
    for (int i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].ARQUIVO, run->log()[i].ARQUIVO);
        EXPECT_EQ(saved[i].LINHA, run->log()[i].LINHA);
        EXPECT_EQ(saved[i].DESCRICAO, run->log()[i].DESCRICAO);
        EXPECT_EQ(saved[i].RESOLVER, run->log()[i].RESOLVER);
        EXPECT_EQ(saved[i].DATA, QDate::currentDate());
    }
    // UNIDADEORCAMENTARIA.XML is the first file flagged WithErrors, and it supplies the first log
    // record.
    EXPECT_EQ(saved[0].ARQUIVO, QStringLiteral("UNIDADEORCAMENTARIA.XML"));

    // A run with defects ends with exactly one closing message, an error.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
}

// Emptying VINGRUPO leaves RECURSOVINCULADO.XML without records, and entidade "02" picks the
// legislative. With no defects, the saved log is empty and the closing message is an information
// "OK".
TEST_F(Run, RunWithoutDefectsAndAnEmptyFile)
{
    inst.exec(QStringLiteral("DELETE FROM VINGRUPO"));
    options.complementares = true;
    options.entidade = QStringLiteral("02");
    EXPECT_EQ(makeRun().execute(options), RunOutcome::Completed);

    ASSERT_GE(run->files().size(), 8);
    const FileRow &recurso = run->files()[7];
    EXPECT_EQ(recurso.name, QStringLiteral("RECURSOVINCULADO.XML"));
    EXPECT_EQ(recurso.count, 0);
    // A file with no records is still written and listed, with NoRecords as its status.
    EXPECT_EQ(recurso.status, FileStatus::NoRecords);
    EXPECT_EQ(recurso.bytes, 81); // declaration and root element only
    // As traced in FileRowSize, 81 bytes divided by 1024 shows as "0,079 Kb".
    EXPECT_EQ(recurso.sizeText(), QStringLiteral("0,079 Kb"));
    EXPECT_EQ(run->files()[6].count, 2); // the legislative's two rubricas

    EXPECT_TRUE(run->log().isEmpty());
    EXPECT_TRUE(loadErrorLog(logPath()).isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("OK"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Arquivos Gerados com Sucesso!"));
}

// The cancel comes from the observer's event hook right after the second file finishes. The run
// must stop before the third file, with no closing message, and must leave the folder and log
// untouched.
TEST_F(Run, CancelBetweenTwoFilesEndsBeforeTheNext)
{
    options.complementares = true;
    GenerationRun &r = makeRun();
    // onProcessEvents runs each time the run yields to events, and the last recorded event tells
    // the hook where the run stands.
    observer.onProcessEvents = [&] {
        if (observer.events.last() == QLatin1String("finish UNIDADEORCAMENTARIA.XML"))
            r.cancel();
    };
    EXPECT_EQ(r.execute(options), RunOutcome::Cancelled);

    EXPECT_EQ(fileNames(), (QStringList{"ORGAO.XML", "UNIDADEORCAMENTARIA.XML"}));
    EXPECT_EQ(r.files()[0].status, FileStatus::Success);
    EXPECT_EQ(r.files()[1].status, FileStatus::WithErrors);
    EXPECT_EQ(r.files()[1].count, 3);
    // The files of a cancelled run never reach the folder, nor does its staging folder stay.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Orgao.xml")});
    EXPECT_EQ(readBytes(out.path() + QStringLiteral("/Orgao.xml")), "previous file");
    EXPECT_EQ(readBytes(logPath()), previousLog);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(observer.locks, (QList<bool>{true, false}));
    EXPECT_FALSE(r.isRunning());
}

// The cancel fires once RUBRICADESPESA.XML has one record done and the lock is held. The
// re-entrant execute must refuse to start, and the older RUBRICADESPESA.XML, placed under the
// upper-case name, must survive.
TEST_F(Run, CancelInsideAFileLeavesNoFileOfIt)
{
    options.complementares = true;
    writeBytes(out.path() + QStringLiteral("/RUBRICADESPESA.XML"), "previous file");
    GenerationRun &r = makeRun();
    RunOutcome nested = RunOutcome::Completed;
    observer.onProcessEvents = [&] {
        if (observer.currentFile == QLatin1String("RUBRICADESPESA.XML") && observer.fileDone == 1 && r.isLocked()) {
            r.cancel();
            // "&Gerar" is enabled again at once, but no second run starts inside this one.
            nested = r.execute(options);
        }
    };
    EXPECT_EQ(r.execute(options), RunOutcome::Cancelled);
    EXPECT_EQ(nested, RunOutcome::NotStarted);

    // The file in progress is listed as not generated, and its older copy stays as it was.
    ASSERT_EQ(r.files().size(), 7);
    const FileRow &rubrica = r.files().last();
    EXPECT_EQ(rubrica.name, QStringLiteral("RUBRICADESPESA.XML"));
    EXPECT_TRUE(rubrica.closed);
    EXPECT_EQ(rubrica.status, FileStatus::NotGenerated);
    // An interrupted row shows empty count and size text rather than zeros.
    EXPECT_EQ(rubrica.countText(), QString());
    EXPECT_EQ(rubrica.sizeText(), QString());
    EXPECT_EQ(r.files()[5].status, FileStatus::WithErrors); // completed rows keep their icons
    EXPECT_EQ(r.files()[4].status, FileStatus::Success);
    // The folder as it was: the older copies only.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("Orgao.xml"), QStringLiteral("RUBRICADESPESA.XML")}));
    EXPECT_EQ(readBytes(out.path() + QStringLiteral("/Orgao.xml")), "previous file");
    EXPECT_EQ(readBytes(out.path() + QStringLiteral("/RUBRICADESPESA.XML")), "previous file");
    EXPECT_EQ(readBytes(logPath()), previousLog);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Dropping the VINGRUPONOME column makes a generator's query fail, and the run turns that into
// Failed with an error message. The lock is released and the log is unchanged.
TEST_F(Run, AnErrorInAGeneratorEndsTheRunAsACancel)
{
    inst.exec(QStringLiteral("ALTER TABLE VINGRUPO DROP VINGRUPONOME"));
    options.complementares = true;
    GenerationRun &r = makeRun();
    EXPECT_EQ(r.execute(options), RunOutcome::Failed);

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Erro"));
    // The message carries the reason, the database's error naming the missing column.
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Erro na Geração dos Arquivos!\n") + r.failureDetail());
    EXPECT_TRUE(r.failureDetail().contains(QStringLiteral("VINGRUPONOME"))) << r.failureDetail().toStdString();

    // Eight rows with RECURSOVINCULADO.XML last as NotGenerated place the failure in the eighth
    // file.
    ASSERT_EQ(r.files().size(), 8);
    EXPECT_EQ(r.files().last().name, QStringLiteral("RECURSOVINCULADO.XML"));
    EXPECT_EQ(r.files().last().status, FileStatus::NotGenerated);
    EXPECT_EQ(readBytes(logPath()), previousLog);
    EXPECT_EQ(observer.locks, (QList<bool>{true, false}));
    EXPECT_FALSE(r.isLocked());
}

// Deleting the output folder while FUNCAO.XML is current makes creating that file fail. The run
// ends Failed after three rows, and the detail names the mixed-case file.
TEST_F(Run, AFileThatCannotBeCreatedEndsTheRun)
{
    // The output folder disappears while the run goes on.
    options.complementares = true;
    GenerationRun &r = makeRun();
    observer.onProcessEvents = [&] {
        if (observer.currentFile == QLatin1String("FUNCAO.XML"))
            QDir(out.path()).removeRecursively();
    };
    EXPECT_EQ(r.execute(options), RunOutcome::Failed);
    // One message, naming the file that could not be made.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Erro na Geração dos Arquivos!\n") + r.failureDetail());
    EXPECT_TRUE(r.failureDetail().startsWith(QStringLiteral("Não foi possível criar o arquivo \"")))
        << r.failureDetail().toStdString();
    EXPECT_TRUE(r.failureDetail().contains(QStringLiteral("Funcao.xml"))) << r.failureDetail().toStdString();
    ASSERT_EQ(r.files().size(), 3);
    EXPECT_EQ(r.files()[2].status, FileStatus::NotGenerated);
    EXPECT_EQ(readBytes(logPath()), previousLog);
}

// The data folder is on another machine (server mode) and is gone: the files are made, the
// log cannot be saved, and the run says so naming the log file.
TEST_F(Run, AMissingDataFolderIsAFailureNamingTheLog)
{
    options.complementares = true;
    GenerationRun &r = makeRun();
    // The ini keys are set after makeRun, yet errorLogPath() already points under the missing
    // folder, so the path is worked out when it is asked for.
    const QString missing = inst.root() + QStringLiteral("/desmontado/");
    inst.setIni(QStringLiteral("Servidor"), QStringLiteral("dbsrv"));
    inst.setIni(QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
    inst.setIni(QStringLiteral("Diretorio_Servidor"), missing);
    ASSERT_TRUE(r.errorLogPath().startsWith(missing)) << r.errorLogPath().toStdString();
    // Generation succeeds, but saving the log fails, so the outcome is Failed and the message
    // names the log path.
    EXPECT_EQ(r.execute(options), RunOutcome::Failed);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.contains(r.errorLogPath())) << messages.shown[0].text.toStdString();
    // The run must not create the missing data folder in order to save its log.
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Every file listed as made is on disk.
    ASSERT_EQ(r.files().size(), 9);
    for (const FileRow &f : r.files()) {
        EXPECT_NE(f.status, FileStatus::NotGenerated) << f.name.toStdString();
        EXPECT_GT(f.bytes, 0) << f.name.toStdString();
    }
}

// A cancel at every point where the run looks at it, one run per point: the run ends as
// cancelled, the previous log stays, every file listed as made is on disk complete with the
// size shown, the file in progress is listed as not generated, and nothing else is left but
// the older file the run did not replace.
TEST_F(Run, CancelAtEveryPointLeavesTheFolderAsItWas)
{
    options.complementares = true;
    // relacionamento adds its group's files to the run, giving more cancel points.
    options.relacionamento = true;
    const QByteArray oldOrgao = readBytes(out.path() + QStringLiteral("/Orgao.xml"));
    db = inst.database();
    int points = 0;
    {
        RecordingObserver counter;
        counter.onProcessEvents = [&] { ++points; };
        GenerationRun full(*db, messages, counter);
        ASSERT_EQ(full.execute(options), RunOutcome::Completed);
    }
    // The count guards against a run that yields too rarely for the loop below to cover its steps.
    ASSERT_GT(points, 30);

    for (int at = 1; at <= points; ++at) {
        SCOPED_TRACE(at);
        // The folder and log are reset to the previous-run state before each attempt, so every
        // point starts from the same baseline.
        for (const QString &f : folderFiles(out.path()))
            QFile::remove(out.path() + QLatin1Char('/') + f);
        writeBytes(out.path() + QStringLiteral("/Orgao.xml"), oldOrgao);
        writeBytes(logPath(), previousLog);
        messages.shown.clear();

        RecordingObserver watcher;
        GenerationRun r(*db, messages, watcher);
        int seen = 0;
        watcher.onProcessEvents = [&] {
            // seen counts yields within this attempt only, so the cancel lands exactly on point
            // at.
            if (++seen == at)
                r.cancel();
        };
        const RunOutcome outcome = r.execute(options);
        EXPECT_EQ(outcome, RunOutcome::Cancelled);
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(readBytes(logPath()), previousLog);

        for (int i = 0; i < r.files().size(); ++i) {
            const FileRow &row = r.files()[i];
            EXPECT_TRUE(row.closed) << row.name.toStdString();
            // Only the last row may be NotGenerated, because rows finished before the cancel keep
            // their status.
            if (row.status == FileStatus::NotGenerated) {
                EXPECT_EQ(i, r.files().size() - 1) << "only the file in progress";
            }
        }
        // Whatever the run had made stays out of the folder: the old file alone, unchanged.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Orgao.xml")});
        EXPECT_EQ(readBytes(out.path() + QStringLiteral("/Orgao.xml")), oldOrgao);
        // The loop stops at the first failing point so that one defect does not repeat across
        // every later point.
        if (::testing::Test::HasFailure())
            break;
    }
}

// Dropping RATEIO_PAGAMENTO makes the payment check's query throw. The fb::Error reaches the
// caller rather than a message, and since no lock change is recorded, this check runs before the
// lock is taken.
TEST_F(Run, ADatabaseErrorBeforeTheRunReachesTheCaller)
{
    inst.exec(QStringLiteral("DROP TABLE RATEIO_PAGAMENTO"));
    GenerationRun &r = makeRun();
    EXPECT_THROW(r.execute(options), fb::Error);
    EXPECT_FALSE(r.isRunning());
    EXPECT_FALSE(r.isLocked());
    EXPECT_TRUE(observer.locks.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Run, ALogThatCannotBeSavedIsAFailureAndKeepsTheLock)
{
    QFile::remove(logPath());
    // A directory at the log's path makes saving the log fail.
    ASSERT_TRUE(QDir().mkpath(logPath())); // a folder where the log should go
    options.complementares = true;
    GenerationRun &r = makeRun();
    EXPECT_EQ(r.execute(options), RunOutcome::Failed);

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    // The failure to save the log shows its error under this title, and the text names
    // ERROLOG.XML.
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("TCE - RO (SIGAP)"));
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("ERROLOG.XML")));
    EXPECT_EQ(r.files().size(), 9);
    // Locked until "Cancela&r"; no new run meanwhile.
    EXPECT_TRUE(r.isLocked());
    EXPECT_EQ(r.execute(options), RunOutcome::NotStarted);
    r.cancel();
    EXPECT_FALSE(r.isLocked());
    EXPECT_EQ(observer.locks, (QList<bool>{true, false}));
    EXPECT_TRUE(r.files().last().closed);
}

// An RP commitment with none of the previous-year fields does not stop a run that has only
// relacionamento selected, and that run reports two overall parts.
TEST_F(Run, GroupsDecideTheOverallParts)
{
    // Remaining payables without classification do not stop the other groups.
    inst.insert("DESDIS", {{"FICHA", 20}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321110000"}});
    inst.insert("DESPES", {{"PKEMP", 20}, {"FICHA", 20}, {"TPEM", "RP"}, {"VADEM", 0}});
    options.complementares = false;
    options.relacionamento = true;
    EXPECT_EQ(makeRun().execute(options), RunOutcome::Completed);
    EXPECT_EQ(observer.overallTotal, 2);
    EXPECT_EQ(observer.overallDone, 2);
}

} // namespace
} // namespace sigap::test
