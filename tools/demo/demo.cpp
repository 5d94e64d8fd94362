// The demo municipality: entities, budget structure, creditors, bank accounts, budget and
// revenue lines and the court's chart. The exercise itself is simulated in year.cpp.
#include "demo/demo.h"

#include "demo/documents.h"
#include "demo/generator.h"
#include "demo/logo.h"
#include "demo/schema.h"

#include "base/win1252.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace sigap::demo {

namespace {

// The name tables and literals hold accented text in UTF-8, so every conversion goes through
// fromUtf8.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Actions of an added unit, in the order their lines are made: activities take every nature
// of kActivityNatures, projects every nature of kProjectNatures from two resources.
struct AddedAction
{
    bool project;
    // %1 and %2 are replaced by plain string substitution in buildAreas, not by QString::arg.
    const char *name; // %1: the unit's name, %2: its area
};
// Order matters. buildAreas codes action a of unit k as 100 + k × kActionCount + a, and files
// actions 0 and 2 under subfunction 122.
const AddedAction kActions[] = {
    {false, "MANUTENÇÃO DAS ATIVIDADES - %1"},
    {true, "CONSTRUÇÃO E REFORMA DE PRÓPRIOS PÚBLICOS - %2"},
    {false, "GESTÃO DE PESSOAS E ENCARGOS - %2"},
    {true, "AQUISIÇÃO DE EQUIPAMENTOS E VEÍCULOS - %2"},
    {false, "APOIO ÀS AÇÕES DE %2"},
    {false, "CAPACITAÇÃO DE SERVIDORES - %2"},
    {false, "CAMPANHAS, EVENTOS E DIVULGAÇÃO - %2"},
    {false, "PARCERIAS E CONVÊNIOS - %2"},
    {false, "MODERNIZAÇÃO ADMINISTRATIVA - %2"},
};
constexpr int kActionCount = int(sizeof kActions / sizeof kActions[0]);

struct AddedNature
{
    const char *natureza;
    LineKind kind;
    // Relative share of the unit's budget. buildAreas scales it by a random 50-150% and adds 1.
    int weight;
};
const AddedNature kActivityNatures[] = {
    {"3.1.90.11.00", LineKind::Payroll, 60},   {"3.1.90.13.00", LineKind::Patronal, 12},
    {"3.3.90.14.00", LineKind::Travel, 3},     {"3.3.90.30.00", LineKind::Materials, 10},
    {"3.3.90.32.00", LineKind::Materials, 4},  {"3.3.90.36.00", LineKind::PersonServices, 4},
    {"3.3.90.39.00", LineKind::Services, 15},  {"3.3.90.40.00", LineKind::Services, 6},
    {"3.3.90.48.00", LineKind::Benefits, 6},   {"4.4.90.52.00", LineKind::Equipment, 5},
};
const AddedNature kProjectNatures[] = {
    {"4.4.90.51.00", LineKind::Works, 30},
    {"4.4.90.52.00", LineKind::Equipment, 8},
    {"3.3.90.39.00", LineKind::Services, 10},
};
// Each project nature is made once per resource here, hence the factor 2 in kLinesPerUnit.
const char *const kProjectResources[] = {"001", "009"};
constexpr int kActivityNatureCount = int(sizeof kActivityNatures / sizeof kActivityNatures[0]);
constexpr int kProjectNatureCount = int(sizeof kProjectNatures / sizeof kProjectNatures[0]);
// With seven activities of ten natures and two projects of three natures from two resources, this
// is 7 × 10 + 2 × 3 × 2 = 82 lines per unit. kMaxUnits is 900 / 9 = 100, so the highest code is
// 100 + 99 × 9 + 8 = 999.
constexpr int kLinesPerUnit = [] {
    int n = 0;
    for (const AddedAction &a : kActions)
        n += a.project ? kProjectNatureCount * 2 : kActivityNatureCount;
    return n;
}();
// An action's code is its kind (1 project, 2 activity) and three digits from 100 up.
constexpr int kMaxUnits = (999 - 100 + 1) / kActionCount;

} // namespace

// The scale is clamped to at least 1, and x = e - 1 means scale 1 adds no units, added lines or
// agreements. For example, scale 4 gives x = 3: one unit, min(75, 82) = 75 added lines and 21
// agreements when the grantors allow it.
DemoDimensions demoDimensions(int escala)
{
    const int e = qMax(1, escala), x = e - 1;
    DemoDimensions d;
    d.unidades = qMin((x + 2) / 3, kMaxUnits);
    // Caps the added lines at what the units can hold, 82 each, so every unit can fill its quota
    // in buildAreas.
    d.linhas = qMin(25 * x, d.unidades * kLinesPerUnit);
    d.convenios = qMin(7 * x, ConcedenteCount * 99); // two digits per agreement under its grantor
    d.empresas = 45 * e;
    d.pessoas = 25 * e;
    d.restosExecutivo = 30 * e;
    d.restosLegislativo = 5 * e;
    d.decretosExecutivo = 9 * e;
    // Scale 1 gives 1, scale 5 gives 2.
    d.decretosLegislativo = qMax(1, e / 2);
    d.empenhos = 1000 * e;
    return d;
}

// For example, "3.1.90.11.00" gives "31901100". Non-digits anywhere are dropped, and empty input
// gives an empty string.
QString digitsOf(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// A '3' prefix and zero padding to 15: "3.1.90.11.00" becomes "331901100000000". leftJustified
// pads but never truncates, so a longer input stays longer.
QString expenseAccount(const QString &natureza)
{
    return (QLatin1Char('3') + digitsOf(natureza)).leftJustified(15, QLatin1Char('0'));
}

// The same layout as expenseAccount with a '4' prefix, matching the static "RECEITA" root
// 400000000000000.
QString revenueAccount(const QString &codre)
{
    return (QLatin1Char('4') + digitsOf(codre)).leftJustified(15, QLatin1Char('0'));
}

// Dot-decimal text with no thousands separator: -12345 gives "-123.45" and 5 gives "0.05". The
// magnitude is taken as unsigned before splitting into whole and cents.
QString money(Cents cents)
{
    const bool negative = cents < 0;
    const quint64 v = negative ? quint64(-cents) : quint64(cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(v / 100) + QLatin1Char('.')
        + QString::number(v % 100).rightJustified(2, QLatin1Char('0'));
}

// Dots every three digits from the right and a decimal comma: 123456789 gives "1.234.567,89". The
// loop inserts at positions 4 and then 1 of "1234567".
QString moneyText(Cents cents)
{
    const bool negative = cents < 0;
    const quint64 v = negative ? quint64(-cents) : quint64(cents);
    QString whole = QString::number(v / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',')
        + QString::number(v % 100).rightJustified(2, QLatin1Char('0'));
}

// The month must be 1 to 12, as it indexes the twelve names directly.
QString monthName(int month)
{
    static const char *names[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                                  "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    return QString::fromUtf8(names[month - 1]);
}

// The scale is clamped the same way demoDimensions clamps it. declareTables runs first because
// every later insert uses the table handles it sets.
Generator::Generator(fb::Attachment &attachment, const DemoOptions &options, const DemoProgress &progress)
    : m_attachment(attachment), m_options(options), m_progress(progress), m_loader(attachment),
      m_random(options.semente), m_escala(qMax(1, options.escala)), m_dims(demoDimensions(m_escala))
{
    declareTables();
}

// The build order carries dependencies. buildCreditors needs the municipality and CNPJs from
// buildEntities. buildBudgetLines needs the added lines from buildAreas and the accounts from
// buildBankAccounts. buildRevenueLines needs the agreement accounts, and writeParameters sums both
// line lists. The static accounts are registered before buildStructure, so the expense and revenue
// roots keep their titles. writeChart runs after every shown chart registration, and the loader
// commits only at the end.
DemoSummary Generator::run()
{
    // The progress callback is optional; an empty one is skipped.
    auto tell = [this](const QString &s) {
        if (m_progress)
            m_progress(s);
    };
    tell(QStringLiteral("Entidades, estrutura do orçamento e credores"));
    buildEntities();
    registerStaticAccounts();
    buildStructure();
    buildAreas();
    buildBankAccounts();
    buildCreditors();
    buildBudgetLines();
    buildRevenueLines();
    writeParameters();
    planCommitments();
    planReceipts();
    planDecrees();
    simulateYear();
    tell(QStringLiteral("Plano de contas do Tribunal"));
    writeChart();
    m_loader.commit();

    DemoSummary summary;
    summary.municipio = QStringLiteral("PREFEITURA MUNICIPAL DE ") + m_municipio;
    // One entry per table declared on the loader, with the number of rows inserted into it.
    for (int t = 0; t < m_loader.tableCount(); ++t)
        summary.registros.emplace_back(m_loader.name(t), m_loader.count(t));
    return summary;
}

void Generator::declareTables()
{
    // Splits on bare commas, so the lists must carry no spaces.
    auto cols = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(',')); };
    tCadcli = m_loader.table(QStringLiteral("CADCLI"), cols("MEXER,CLNT1,ENDERE,CGC,EMPRESA,EST,ADP_TIPOBALANC,TRANSP_WEB"));
    tEmpresa = m_loader.table(QStringLiteral("TABEMPRESA"), cols("EMPRESA,NOME,CODAUDESP,TIPO,GERA_AUDESP,CGC"));
    tLogo = m_loader.table(QStringLiteral("LOGO"), cols("LOGO,MOSTRA"));
    tPoder = m_loader.table(QStringLiteral("TABPODER"), cols("PODER,NOME"));
    tOrgao = m_loader.table(QStringLiteral("TABORGAO"), cols("PODER,ORGAO,NOME,CODAUDESP"));
    tUnidade = m_loader.table(QStringLiteral("TABUNIDADE"), cols("CODLO,PODER,ORGAO,UNIDADE,NOME"));
    tFuncao = m_loader.table(QStringLiteral("TABFUNCAO"), cols("FUNCAO,NOME"));
    tSubfuncao = m_loader.table(QStringLiteral("TABSUBFUNCAO"), cols("SUBFUNCAO,NOME"));
    tPrograma = m_loader.table(QStringLiteral("TABPROGRAMA"), cols("PROGRAMA,NOME"));
    tProjativ = m_loader.table(QStringLiteral("TABPROJATIV"), cols("PROJATIV,NOME"));
    tCatec = m_loader.table(QStringLiteral("TABCATEC"), cols("CATEC,CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,NOME"));
    tVingrupo = m_loader.table(QStringLiteral("VINGRUPO"), cols("VINGRUPO,VINGRUPONOME"));
    tDescon = m_loader.table(QStringLiteral("DESCON"),
                             cols("CONTA,EMPRESA,NOME,BANCO,AGENCIA,CONTAC,TIPO,BALCO,BALCO_TCE,VINGRUPO"));
    tDesfor = m_loader.table(QStringLiteral("DESFOR"),
                             cols("CODIF,NOME,CODTIP,INSMF,INEST,ENDER,CEPCI,UF,CEP,TELEF,FAX"));
    tDesdis = m_loader.table(QStringLiteral("DESDIS"),
                             cols("FICHA,EMPRESA,PODER,ORGAO,CODLO,FUNCAO,SUBFUNCAO,PROGRAMA,PROJATIV,CATEGORIA,GRUPO,"
                                  "MODALIDADE,ELEMENTO,DESDOBRO,VINGRUPO,EXTRA,BALCO,BALCO_TCE,DOTAC,ESPECIAL"));
    tCotas = m_loader.table(QStringLiteral("COTAS"), cols("FICHA,MES,VALOR"));
    tRecdis = m_loader.table(QStringLiteral("RECDIS"),
                             cols("FICHA,EMPRESA,CODRE,NOME,EXTRA,VINGRUPO,BALCO_TCE,PREVI,REEST"));
    tRectab = m_loader.table(QStringLiteral("RECTAB"), cols("CODRE,NOMRE,NIVEL,TIPO"));
    tPrerec = m_loader.table(QStringLiteral("PREREC"),
                             cols("CODRE,VJANEIRO,VFEVEREIRO,VMARCO,VABRIL,VMAIO,VJUNHO,VJULHO,VAGOSTO,VSETEMBRO,"
                                  "VOUTUBRO,VNOVEMBRO,VDEZEMBRO"));
    tParamorc = m_loader.table(QStringLiteral("PARAMORC"), cols("EXERCICIO,LEI,DTLEI,RECEITA,DESPESA"));
    tDespes = m_loader.table(QStringLiteral("DESPES"),
                             cols("PKEMP,NEMPG,SUBEM,TPEM,FICHA,CODIF,DATAE,VADEM,ANULA,PRODU,CATEGORIA,GRUPO,MODALIDADE,"
                                  "ELEMENTO,DESDOBRO,CATEC,VINGRUPO,VINCODIGO,FRG,PKEMPA,PKEMPR,CODLO_ANT,CFPRO_ANT,"
                                  "CATEC_ANT"));
    tFrespa = m_loader.table(QStringLiteral("FRESPA"), cols("PKEMP,EMPRESA,NEMPG,EXERCICIO,VALOR,CODLO_ANT"));
    tDesliq = m_loader.table(QStringLiteral("DESLIQ"), cols("PKLIQ,PKEMP,NUMSUB,DATAE,VADEM,HISTOR"));
    tDespag = m_loader.table(QStringLiteral("DESPAG"), cols("PKPAG,PKEMP,PKLIQ,NUMSUB,DTPAG,VAPAG,ORDPG,CONTA"));
    tOrdpag = m_loader.table(QStringLiteral("ORDPAG"), cols("ORDPG,EMPRESA,DTPAG,VALOR,COMP,CONTA,CODIF,HISTOR"));
    tRateio = m_loader.table(QStringLiteral("RATEIO_PAGAMENTO"), cols("ID,ORDPG,PKEMP,PKPAG,VALOR"));
    tDecreto = m_loader.table(QStringLiteral("CADDECRETO"), cols("DECRETO,DTLAN,LEI,DTLEI,HISTORICO"));
    tDesald = m_loader.table(QStringLiteral("DESALD"), cols("PKALD,FICHA,DTLAN,VALOR,IE,DECRETO,HISTOR"));
    tReceit = m_loader.table(QStringLiteral("RECEIT"), cols("NLANC,FICHA,DTLAN,DTREC,VAREC,HISTOR,CONTA"));
    tCondia = m_loader.table(QStringLiteral("CONDIA_TCE"),
                             cols("SEQUENCIA,UG,DATAE,BALCO,DEBIT,CREDI,IE,DISCRI,CONTA,PKEMP,RECEIT,EXTRA,VINGRUPO,"
                                  "VINCODIGO"));
    tConpla = m_loader.table(QStringLiteral("CONPLA_TCE"),
                             cols("BALCO,N1,N2,N3,N4,N5,N6,N7,N8,N9,N10,GRUPO,TIPO,D_C,TITCO,ESPECIFIC"));
}

// Draws the municipality, one court code in 101-899 and one CNPJ per entity from the Entities
// stream, always in this order. Each entity gets the code offset by its enum value, so the
// entities get consecutive codes.
void Generator::buildEntities()
{
    Random random = m_random.fork(Entities);
    m_municipio = text(Municipios[random.below(quint64(MunicipioCount))]);
    const int code = int(random.between(101, 899));
    for (int e = Executivo; e <= Previdencia; ++e)
        m_cnpj[e] = randomCnpj(random);

    // Indexed by entity value; index 0 is unused.
    const QString names[] = {QString(), QStringLiteral("PREFEITURA MUNICIPAL DE "), QStringLiteral("CAMARA MUNICIPAL DE "),
                             QStringLiteral("INSTITUTO DE PREVIDENCIA DOS SERVIDORES MUNICIPAIS DE ")};
    const char *tipos[] = {"", "1", "2", "8"}; // executive, legislative, fund
    for (int e = Executivo; e <= Previdencia; ++e)
        m_loader.insert(tEmpresa, {e, names[e] + m_municipio, code + e - 1, QString::fromLatin1(tipos[e]),
                                   QStringLiteral("S"), m_cnpj[e]});

    m_loader.insert(tCadcli, {QString::number(DemoYear), names[Executivo] + m_municipio,
                              QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"), m_cnpj[Executivo], int(Executivo),
                              QStringLiteral("RO"), QStringLiteral("N"), QStringLiteral("S")});
    m_loader.insert(tLogo, {demoLogoPng(), QStringLiteral("S")});
    // 40,000,000 × 100 cents, that is R$ 40 million per unit of scale. Scale 3 gives
    // 12,000,000,000 cents.
    m_revenueBase = Cents(40000000) * 100 * m_escala;
}

// Parents are listed before their children, so each is stored with its title and no placeholders
// are left behind. Registered before any other account, these titles win over later add calls on
// the same codes.
void Generator::registerStaticAccounts()
{
    struct Static
    {
        const char *code, *title, *grupo, *dc, *especific;
    };
    static const Static accounts[] = {
        {"100000000000000", "ATIVO", "", "", ""},
        {"110000000000000", "ATIVO FINANCEIRO", "F", "", ""},
        {"111000000000000", "DISPONÍVEL", "F", "", ""},
        {"111100000000000", "DISPONÍVEL EM MOEDA NACIONAL", "F", "", ""},
        {"111110000000000", "CAIXA", "F", "", ""},
        {"111110100000000", "CAIXA - TESOURARIA", "F", "D", "F"},
        {"111130000000000", "BANCOS CONTA MOVIMENTO", "F", "", ""},
        {"111130100000000", "BANCOS CONTA MOVIMENTO - DEMAIS CONTAS", "F", "", ""},
        {"111140000000000", "APLICAÇÕES FINANCEIRAS", "F", "", ""},
        {"111140100000000", "APLICAÇÕES FINANCEIRAS - DEMAIS CONTAS", "F", "", ""},
        {"140000000000000", "ATIVO PERMANENTE", "P", "", ""},
        {"142000000000000", "IMOBILIZADO", "P", "", ""},
        {"142100000000000", "BENS MÓVEIS E IMÓVEIS", "P", "", ""},
        {"142110000000000", "BENS IMÓVEIS", "P", "", ""},
        {"142110100000000", "EDIFÍCIOS", "P", "D", "P"},
        {"142120000000000", "BENS MÓVEIS", "P", "", ""},
        {"142120100000000", "MÓVEIS E UTENSÍLIOS", "P", "D", "P"},
        {"190000000000000", "CONTROLES DEVEDORES", "", "", ""},
        {"191000000000000", "PREVISÃO DA RECEITA", "O", "", ""},
        {"191100000000000", "PREVISÃO INICIAL DA RECEITA", "O", "D", ""},
        {"191200000000000", "PREVISÃO ADICIONAL DA RECEITA", "O", "D", ""},
        {"192000000000000", "FIXAÇÃO E EXECUÇÃO DA DESPESA", "O", "", ""},
        {"192100000000000", "DOTAÇÃO ORÇAMENTÁRIA", "O", "", ""},
        {"192110000000000", "CRÉDITO INICIAL", "O", "D", ""},
        {"192190000000000", "CRÉDITOS ADICIONAIS", "O", "", ""},
        {"192190100000000", "CRÉDITOS ADICIONAIS SUPLEMENTARES", "O", "D", ""},
        {"192190200000000", "CRÉDITOS ADICIONAIS ESPECIAIS", "O", "D", ""},
        {"192190300000000", "CRÉDITOS ADICIONAIS EXTRAORDINÁRIOS", "O", "D", ""},
        {"192199000000000", "(-) ANULAÇÕES DE DOTAÇÃO", "O", "C", ""},
        {"192400000000000", "DESPESA EMPENHADA", "O", "", ""},
        {"192410000000000", "EMPENHOS DO EXERCÍCIO", "O", "", ""},
        {"192410100000000", "EMPENHOS", "O", "", ""},
        {"192410101000000", "EMPENHOS EMITIDOS", "O", "D", ""},
        {"192410102000000", "(-) EMPENHOS ANULADOS", "O", "C", ""},
        {"195000000000000", "CONTROLE DA DESPESA EXTRA-ORÇAMENTÁRIA", "C", "", ""},
        {"195200000000000", "DESPESA EXTRA-ORÇAMENTÁRIA EMPENHADA", "C", "D", ""},
        {"200000000000000", "PASSIVO", "", "", ""},
        {"210000000000000", "PASSIVO FINANCEIRO", "F", "", ""},
        {"211000000000000", "DEPÓSITOS", "F", "", ""},
        {"211100000000000", "CONSIGNAÇÕES", "F", "", ""},
        {"211110000000000", "CONSIGNAÇÕES EM FOLHA DE PAGAMENTO", "F", "", ""},
        {"211110100000000", "INSS - RETENÇÕES NA FONTE", "F", "C", "F"},
        {"211110200000000", "CONSIGNAÇÕES BANCÁRIAS", "F", "C", "F"},
        {"212000000000000", "OBRIGAÇÕES EM CIRCULAÇÃO", "F", "", ""},
        {"212100000000000", "CREDORES DA ENTIDADE", "F", "", ""},
        {"212110000000000", "RESTOS A PAGAR", "F", "", ""},
        {"212110100000000", "RESTOS A PAGAR PROCESSADOS", "F", "C", "F"},
        {"212110200000000", "RESTOS A PAGAR NÃO PROCESSADOS", "F", "C", "F"},
        {"212130000000000", "EMPENHOS A PAGAR", "F", "", ""},
        {"212130100000000", "CREDORES - EMPENHOS A PAGAR DO EXERCÍCIO", "F", "C", "F"},
        {"240000000000000", "PATRIMÔNIO LÍQUIDO", "P", "", ""},
        {"241000000000000", "PATRIMÔNIO", "P", "", ""},
        {"241100000000000", "SALDO PATRIMONIAL", "P", "C", "P"},
        {"290000000000000", "CONTROLES CREDORES", "", "", ""},
        {"291000000000000", "EXECUÇÃO DA RECEITA", "O", "", ""},
        {"291100000000000", "RECEITA A REALIZAR", "O", "C", ""},
        {"291200000000000", "RECEITA REALIZADA", "O", "C", ""},
        {"292000000000000", "EXECUÇÃO DA DESPESA", "O", "", ""},
        {"292100000000000", "DISPONIBILIDADE DE CRÉDITO", "O", "", ""},
        {"292110000000000", "CRÉDITO DISPONÍVEL", "O", "C", ""},
        {"292400000000000", "EXECUÇÃO DOS EMPENHOS", "O", "", ""},
        {"292410000000000", "EMPENHOS DO EXERCÍCIO", "O", "", ""},
        {"292410100000000", "EMPENHOS A LIQUIDAR", "O", "", ""},
        {"292410101000000", "EMPENHOS A LIQUIDAR DO EXERCÍCIO", "O", "C", ""},
        {"292410200000000", "EMPENHOS LIQUIDADOS A PAGAR", "O", "", ""},
        {"292410201000000", "EMPENHOS LIQUIDADOS A PAGAR DO EXERCÍCIO", "O", "C", ""},
        {"292410300000000", "EMPENHOS PAGOS", "O", "", ""},
        {"292410301000000", "EMPENHOS PAGOS DO EXERCÍCIO", "O", "C", ""},
        {"295000000000000", "EXECUÇÃO DA DESPESA EXTRA-ORÇAMENTÁRIA", "C", "", ""},
        {"295200000000000", "DESPESA EXTRA-ORÇAMENTÁRIA A PAGAR", "C", "C", ""},
        {"300000000000000", "DESPESA", "F", "", ""},
        {"400000000000000", "RECEITA", "F", "", ""},
        {"500000000000000", "RESULTADO DIMINUTIVO DO EXERCÍCIO", "P", "", ""},
        {"510000000000000", "RESULTADO DA EXECUÇÃO ORÇAMENTÁRIA E FINANCEIRA", "P", "", ""},
        {"511000000000000", "DESPESA ORÇAMENTÁRIA", "P", "", ""},
        {"511100000000000", "DESPESA ORÇAMENTÁRIA DO EXERCÍCIO", "P", "D", ""},
        {"512000000000000", "INTERFERÊNCIAS PASSIVAS", "P", "", ""},
        {"512100000000000", "TRANSFERÊNCIAS FINANCEIRAS CONCEDIDAS", "P", "D", ""},
        {"600000000000000", "RESULTADO AUMENTATIVO DO EXERCÍCIO", "P", "", ""},
        {"610000000000000", "RESULTADO DA EXECUÇÃO ORÇAMENTÁRIA E FINANCEIRA", "P", "", ""},
        {"611000000000000", "RECEITA ORÇAMENTÁRIA", "P", "", ""},
        {"611100000000000", "RECEITA ORÇAMENTÁRIA DO EXERCÍCIO", "P", "C", ""},
        {"612000000000000", "INTERFERÊNCIAS ATIVAS", "P", "", ""},
        {"612100000000000", "TRANSFERÊNCIAS FINANCEIRAS RECEBIDAS", "P", "C", ""},
        {"640000000000000", "MUTAÇÕES PATRIMONIAIS ATIVAS", "P", "", ""},
        {"641000000000000", "DESINCORPORAÇÃO DE PASSIVOS", "P", "", ""},
        {"641100000000000", "CANCELAMENTO DE RESTOS A PAGAR", "P", "C", ""},
    };
    // The dc column feeds the account's nature. rows clears it again for any account that turns
    // out synthetic.
    for (const Static &a : accounts)
        m_chart.add(QString::fromLatin1(a.code), text(a.title), QString::fromLatin1(a.grupo),
                    QString::fromLatin1(a.dc), QString::fromLatin1(a.especific));
}

// Registers the expense account of a natureza and its levels 2 to 6 under the static root
// 300000000000000. For "3.1.90.11.00" the code is "331901100000000". Level 2 is "33…" (category),
// level 3 "331…" (group), level 4 "3319…", level 5 "33190…" and level 6 "3319011…" (element).
void Generator::registerExpenseAccount(const QString &natureza)
{
    // "c.g.mm.ee.dd": category, group, modality, element, sub-element
    const QString c = natureza.mid(0, 1), g = natureza.mid(2, 1), mm = natureza.mid(4, 2), ee = natureza.mid(7, 2);
    const QString code = expenseAccount(natureza);
    const QString f = QStringLiteral("F");
    const QString d = QStringLiteral("D"); // kept only by the accounts that turn out analytic
    m_chart.add(Chart::ancestor(code, 2), nameOf(Categorias, CategoriaCount, c), f, d);
    m_chart.add(Chart::ancestor(code, 3), nameOf(GruposDespesa, GrupoDespesaCount, c + g), f, d);
    m_chart.add(Chart::ancestor(code, 4), nameOf(Modalidades, ModalidadeCount, mm), f, d);
    // Modality "90" splits over levels 4 and 5. When its second digit is 0, both ancestors are the
    // same code and this add keeps the first registration.
    m_chart.add(Chart::ancestor(code, 5), nameOf(Modalidades, ModalidadeCount, mm), f, d);
    // For an element natureza ("….00") the level-6 ancestor is the code itself, so the next add
    // finds it already titled.
    m_chart.add(Chart::ancestor(code, 6), naturezaName(natureza.left(10) + QStringLiteral("00")), f, d);
    m_chart.add(code, naturezaName(natureza), f, d);
}

// Runs after the agreement codes are charted, and each add keeps the first title of a code.
void Generator::registerRevenueAccounts()
{
    for (int i = 0; i < ReceitaCount; ++i)
        m_chart.add(revenueAccount(QString::fromLatin1(Receitas[i].code)), text(Receitas[i].name),
                    QStringLiteral("F"), QStringLiteral("C"));
}

// Writes the fixed branches, units and budget classifications, then charts every expense natureza.
// CODLO is the branch, the last two digits of the unit and "00".
void Generator::buildStructure()
{
    for (int i = 0; i < PoderCount; ++i)
        m_loader.insert(tPoder, {QString::fromLatin1(Poderes[i].code), text(Poderes[i].name)});
    for (int i = 0; i < UnidadeCount; ++i) {
        const UnitTemplate &u = Unidades[i];
        m_loader.insert(tOrgao, {QString::fromLatin1(u.poder), QString::fromLatin1(u.orgao), text(u.name),
                                 u.withCourtCode ? QVariant(i + 1) : QVariant()});
        const QString orgao2 = QString::fromLatin1(u.orgao).right(2);
        m_loader.insert(tUnidade, {QString::fromLatin1(u.poder) + orgao2 + QStringLiteral("00"),
                                   QString::fromLatin1(u.poder), orgao2, QStringLiteral("00"), text(u.name)});
    }
    // a unit of the previous exercise that no longer has appropriations
    m_loader.insert(tUnidade, {QStringLiteral("070200"), QStringLiteral("07"), QStringLiteral("02"),
                               QStringLiteral("00"), text("DEPARTAMENTO MUNICIPAL DE ESTRADAS DE RODAGEM")});

    auto names = [this](int table, const CodeName *list, int count) {
        for (int i = 0; i < count; ++i)
            m_loader.insert(table, {QString::fromLatin1(list[i].code), text(list[i].name)});
    };
    names(tFuncao, Funcoes, FuncaoCount);
    names(tSubfuncao, Subfuncoes, SubfuncaoCount);
    names(tPrograma, Programas, ProgramaCount);
    names(tProjativ, Projativs, ProjativCount);
    names(tVingrupo, Recursos, RecursoCount);

    for (int i = 0; i < NaturezaCount; ++i) {
        const QString n = QString::fromLatin1(Naturezas[i].code);
        // "c.g.mm.ee.dd" is split by position, for example "3.3.90.39.01" into 3, 3, 90, 39 and
        // 01.
        m_loader.insert(tCatec, {n, n.mid(0, 1), n.mid(2, 1), n.mid(4, 2), n.mid(7, 2), n.mid(10, 2),
                                 text(Naturezas[i].name)});
    }
    // elements first, so that the synthetic levels take the element's name
    for (int i = 0; i < NaturezaCount; ++i)
        if (QLatin1String(Naturezas[i].code).endsWith(QLatin1String(".00")))
            registerExpenseAccount(QString::fromLatin1(Naturezas[i].code));
    // The second pass adds the sub-elements. Elements and synthetic levels already titled by the
    // first pass stay as they are.
    for (int i = 0; i < NaturezaCount; ++i)
        registerExpenseAccount(QString::fromLatin1(Naturezas[i].code));
}

// The units a larger city adds to the fixed ones, one area after another (its secretariat
// first, then its fund), with their programs, actions and budget line templates.
void Generator::buildAreas()
{
    Random random = m_random.fork(Budget + 60);
    std::set<QString> funcoes, subfuncoes;
    for (int i = 0; i < FuncaoCount; ++i)
        funcoes.insert(QString::fromLatin1(Funcoes[i].code));
    for (int i = 0; i < SubfuncaoCount; ++i)
        subfuncoes.insert(QString::fromLatin1(Subfuncoes[i].code));
    std::set<QString> poderes;

    int lines = 0;
    for (int k = 0; k < m_dims.unidades; ++k) {
        const AreaTemplate &area = Areas[k % AreaCount];
        const int round = k / AreaCount; // 0 the secretariat, 1 its fund, then departments
        const QString poder = QString::number(10 + k % AreaCount);
        const QString orgao = QString::number(round + 1).rightJustified(3, QLatin1Char('0'));
        const QString tema = text(area.tema);
        const QString nome = round == 0 ? text(area.secretaria)
            : round == 1                ? text(area.fundo)
                                        : QStringLiteral("DEPARTAMENTO %1 DE %2").arg(round - 1).arg(tema).left(60);
        // A branch row is written once per area, on its first unit.
        if (poderes.insert(poder).second)
            m_loader.insert(tPoder, {poder, text(area.secretaria)});
        m_loader.insert(tOrgao, {poder, orgao, nome, 100 + k});
        m_loader.insert(tUnidade, {poder + orgao.right(2) + QStringLiteral("00"), poder, orgao.right(2),
                                   QStringLiteral("00"), nome});
        // Keyed by branch plus the three-digit unit, the same key unitName builds from a template.
        m_unitNames[poder + orgao] = nome;
        const QString funcao = QString::fromLatin1(area.funcao), subfuncao = QString::fromLatin1(area.subfuncao);
        if (funcoes.insert(funcao).second)
            m_loader.insert(tFuncao, {funcao, text(area.funcaoNome)});
        if (subfuncoes.insert(subfuncao).second)
            m_loader.insert(tSubfuncao, {subfuncao, text(area.subfuncaoNome)});
        // Program 0100 + k, for example "0105" for unit 5.
        const QString programa = QString::number(100 + k).rightJustified(4, QLatin1Char('0'));
        m_loader.insert(tPrograma, {programa, (round == 0 ? QStringLiteral("PROGRAMA MUNICIPAL DE ") + tema
                                                          : QStringLiteral("FORTALECIMENTO DO ") + nome).left(100)});

        // this unit's share of the added lines
        const int quota = m_dims.linhas / m_dims.unidades + (k < m_dims.linhas % m_dims.unidades ? 1 : 0);
        int made = 0;
        for (int a = 0; a < kActionCount && made < quota; ++a) {
            const AddedAction &action = kActions[a];
            // The kind digit plus three digits. For example, unit 1, action 3 (a project) gives
            // "1" + (100 + 9 + 3) = "1112".
            const QString projativ = QString::number(action.project ? 1 : 2)
                + QString::number(100 + k * kActionCount + a);
            const QString nomeAcao =
                text(action.name).replace(QStringLiteral("%1"), nome).replace(QStringLiteral("%2"), tema).left(100);
            m_loader.insert(tProjativ, {projativ, nomeAcao});
            m_projativNames[projativ] = nomeAcao;
            // the unit's own running costs fall under general administration
            const QString sub = a == 0 || a == 2 ? QStringLiteral("122") : subfuncao;
            auto add = [&](const AddedNature &n, const char *vingrupo) {
                if (made >= quota)
                    return;
                // The template holds char pointers, so the QString parts go through keep to live
                // as long as the generator.
                LineTemplate t{Executivo,
                               keep(poder),
                               keep(orgao),
                               keep(funcao),
                               keep(sub),
                               keep(programa),
                               keep(projativ),
                               n.natureza,
                               vingrupo,
                               int(n.weight * random.between(50, 150) / 100) + 1,
                               "OR",
                               n.kind};
                m_addedLines.push_back(t);
                ++made;
            };
            if (action.project) {
                for (const char *vingrupo : kProjectResources)
                    for (const AddedNature &n : kProjectNatures)
                        add(n, vingrupo);
            } else {
                for (const AddedNature &n : kActivityNatures)
                    add(n, "001");
            }
        }
        lines += made;
    }
    Q_ASSERT(lines == m_dims.linhas);
}

// Stores a UTF-8 copy in m_texts and returns a pointer to its data. Callers keep that pointer in
// place of the temporary QString.
const char *Generator::keep(const QString &text)
{
    m_texts.push_back(text.toUtf8());
    return m_texts.back().constData();
}

// The fixed units are matched first, by branch and unit text, then the added units through
// m_unitNames. An unknown pair gives an empty name.
QString Generator::unitName(const LineTemplate &t) const
{
    for (int i = 0; i < UnidadeCount; ++i)
        if (qstrcmp(Unidades[i].poder, t.poder) == 0 && qstrcmp(Unidades[i].orgao, t.orgao) == 0)
            return QString::fromUtf8(Unidades[i].name);
    const auto it = m_unitNames.find(QString::fromLatin1(t.poder) + QString::fromLatin1(t.orgao));
    return it == m_unitNames.end() ? QString() : it->second;
}

// An empty name from the fixed table falls through to the added actions; an unknown code gives an
// empty string.
QString Generator::projativName(const QString &code) const
{
    const QString fixed = nameOf(Projativs, ProjativCount, code);
    if (!fixed.isEmpty())
        return fixed;
    const auto it = m_projativNames.find(code);
    return it == m_projativNames.end() ? QString() : it->second;
}

// Accounts are numbered from 1 in definition order, and the agreement accounts continue the
// numbering. Random branch and account numbers are drawn only for accounts with a bank, so the
// cash account gets nulls.
void Generator::buildBankAccounts()
{
    Random random = m_random.fork(Entities + 100);
    struct Def
    {
        Entity entity;
        AccountRole role;
        const char *nome, *banco, *tipo, *balco, *balcoTce, *vingrupo;
    };
    static const Def defs[] = {
        {Executivo, AccountRole::Caixa, "CAIXA - TESOURARIA", nullptr, "CX", "31110100", "111110100000000", "001"},
        {Executivo, AccountRole::Movimento, "BANCO DO BRASIL - MOVIMENTO", "001", "CM", "31120101", "111130101000000", "001"},
        {Executivo, AccountRole::Fundeb, "CAIXA ECONÔMICA FEDERAL - FUNDEB", "104", "CM", "31120102", "111130102000000", "003"},
        {Executivo, AccountRole::Saude, "BANCO DO BRASIL - FUNDO MUNICIPAL DE SAÚDE", "001", "CM", "31120103", "111130103000000", "006"},
        {Executivo, AccountRole::Aplicacao, "BANCO DO BRASIL - APLICAÇÃO FINANCEIRA", "001", "AP", "31130101", "111140101000000", "001"},
        {Legislativo, AccountRole::Movimento, "BANCO DO BRASIL - CÂMARA MUNICIPAL", "001", "CM", "31120104", "111130104000000", "001"},
        {Previdencia, AccountRole::Movimento, "CAIXA ECONÔMICA FEDERAL - PREVIDÊNCIA", "104", "CM", "31120105", "111130105000000", "007"},
        {Previdencia, AccountRole::Aplicacao, "CAIXA ECONÔMICA FEDERAL - APLICAÇÃO DO RPPS", "104", "AP", "31130102", "111140102000000", "007"},
    };
    int conta = 0;
    for (const Def &d : defs) {
        ++conta;
        QVariant banco, agencia, contac;
        if (d.banco) {
            banco = QString::fromLatin1(d.banco);
            agencia = QStringLiteral("%1-%2").arg(random.between(1000, 4999)).arg(random.below(10));
            contac = QStringLiteral("%1-%2").arg(random.between(10000, 99999)).arg(random.below(10));
        }
        m_loader.insert(tDescon, {conta, int(d.entity), text(d.nome), banco, agencia, contac, QString::fromLatin1(d.tipo),
                                  QString::fromLatin1(d.balco), QString::fromLatin1(d.balcoTce),
                                  QString::fromLatin1(d.vingrupo)});
        m_accounts.push_back({conta, d.entity, d.role, QString::fromLatin1(d.balcoTce)});
        // The cash account's court code is already one of the static accounts, so only the bank
        // accounts are charted here.
        if (d.role != AccountRole::Caixa)
            m_chart.add(QString::fromLatin1(d.balcoTce), text(d.nome), QStringLiteral("F"), QStringLiteral("D"),
                        QStringLiteral("F"));
    }

    // each agreement keeps its money in an account of its own
    Random agreements = m_random.fork(Entities + 200);
    for (int i = 0; i < m_dims.convenios; ++i) {
        ++conta;
        const bool bb = i % 3 != 2;
        // Each group holds 99 agreements. For example, agreement i = 100 gets group "111130111"
        // and code "111130111020000". Its name ends "Nº 0101", and since 100 % 3 = 1 it is with
        // Banco do Brasil.
        const QString group = QStringLiteral("1111301") + QString::number(10 + i / 99);
        const QString balcoTce = group + QString::number(1 + i % 99).rightJustified(2, QLatin1Char('0'))
            + QStringLiteral("0000");
        const QString nome = (bb ? QStringLiteral("BANCO DO BRASIL") : text("CAIXA ECONÔMICA FEDERAL"))
            + text(" - CONVÊNIO Nº %1").arg(i + 1, 4, 10, QLatin1Char('0'));
        m_loader.insert(tDescon, {conta, int(Executivo), nome, bb ? QStringLiteral("001") : QStringLiteral("104"),
                                  QStringLiteral("%1-%2").arg(agreements.between(1000, 4999)).arg(agreements.below(10)),
                                  QStringLiteral("%1-%2").arg(agreements.between(10000, 99999)).arg(agreements.below(10)),
                                  QStringLiteral("CM"), QStringLiteral("3112") + QString::number(1000 + i), balcoTce,
                                  QStringLiteral("009")});
        m_accounts.push_back({conta, Executivo, AccountRole::Convenio, balcoTce});
        m_agreementAccounts.push_back(conta);
        // Repeated for every agreement; add keeps the first registration of the group account.
        m_chart.add(group + QStringLiteral("000000"), text("BANCOS CONTA MOVIMENTO - CONVÊNIOS"), QStringLiteral("F"),
                    QStringLiteral("D"), QStringLiteral("F"));
        m_chart.add(balcoTce, nome, QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("F"));
    }
}

// Falls back to the entity's movement account when the role has none, and returns 0 when the
// entity has neither. For example, Legislativo with Fundeb gives the chamber's movement account.
int Generator::account(Entity entity, AccountRole role) const
{
    for (const BankAccount &a : m_accounts)
        if (a.entity == entity && a.role == role)
            return a.conta;
    for (const BankAccount &a : m_accounts)
        if (a.entity == entity && a.role == AccountRole::Movimento)
            return a.conta;
    return 0;
}

int Generator::addCreditor(const QString &nome, const QString &codtip, const QVariant &insmf, bool withAddress)
{
    // A fresh stream per creditor, keyed by the counter before increment. Each creditor's details
    // thus depend only on the seed and the creditor's position, not on draws made elsewhere.
    Random random = m_random.fork(Creditors * 1000003ull + quint64(m_codif));
    // Creditor codes start at 1 and follow call order.
    const int codif = ++m_codif;
    const bool home = random.chance(550);
    const City &city = Cidades[random.below(quint64(CidadeCount))];
    const QString cidade = home ? m_municipio : text(city.name);
    const QString uf = home ? QStringLiteral("RO") : QString::fromLatin1(city.uf);
    const int cep5 = home ? 76850 + int(random.below(10)) : int(random.between(city.cepFrom, city.cepTo));
    const QString cepDigits = QString::number(cep5).rightJustified(5, QLatin1Char('0'))
        + QString::number(random.below(1000)).rightJustified(3, QLatin1Char('0'));
    // Either a "dd.ddd-ddd" or a "ddddd-ddd" CEP is drawn from the same eight digits.
    const QString cep = random.chance(500) ? cepDigits.left(2) + QLatin1Char('.') + cepDigits.mid(2, 3)
            + QLatin1Char('-') + cepDigits.mid(5)
                                           : cepDigits.left(5) + QLatin1Char('-') + cepDigits.mid(5);
    QString ender = text(Logradouros[random.below(quint64(LogradouroCount))]) + QStringLiteral(", ")
        + QString::number(random.between(10, 3999));
    if (random.chance(150))
        ender += QStringLiteral(", SALA ") + QString::number(random.between(1, 30));
    // "01" is a legal entity: landline-style phone, state registration and maybe a fax. Anything
    // else gets a phone starting 9 and no state registration or fax.
    const bool legal = codtip == QLatin1String("01");
    const QString ddd = uf == QLatin1String("RO") ? QStringLiteral("69") : QString::number(random.between(11, 99));
    const QString telef = legal ? QStringLiteral("(%1) 3%2-%3").arg(ddd).arg(random.between(100, 999)).arg(random.between(1000, 9999))
                                : QStringLiteral("(%1) 9%2-%3").arg(ddd).arg(random.between(8000, 9999)).arg(random.between(1000, 9999));
    QVariant inest, fax;
    if (legal) {
        inest = random.chance(100) ? QStringLiteral("ISENTO")
                                   : QString::number(random.between(100000000, 999999999)) + QString::number(random.below(100000)).rightJustified(5, QLatin1Char('0'));
        if (random.chance(300))
            fax = telef;
    }
    // The name list grows so that it can be indexed by creditor code.
    if (int(m_creditorNames.size()) <= codif)
        m_creditorNames.resize(size_t(codif) + 1);
    m_creditorNames[size_t(codif)] = nome;
    m_loader.insert(tDesfor, {codif, nome, codtip, insmf, inest, withAddress ? QVariant(ender) : QVariant(), cidade, uf, cep,
                              telef, fax});
    return codif;
}

// The Creditors stream supplies names and documents in a fixed order, while addCreditor forks its
// own per-creditor stream. The fixed creditors are stored by key, and the defective, company and
// person creditors in their own lists.
void Generator::buildCreditors()
{
    Random random = m_random.fork(Creditors);
    auto fixed = [&](const char *key, const QString &nome, const QString &cnpj) {
        m_fixedCreditors[QString::fromLatin1(key)] = addCreditor(nome, QStringLiteral("01"), cnpj);
    };
    fixed("folha1", text("SERVIDORES MUNICIPAIS - FOLHA DE PAGAMENTO"), m_cnpj[Executivo]);
    fixed("folha2", text("SERVIDORES DA CÂMARA MUNICIPAL - FOLHA DE PAGAMENTO"), m_cnpj[Legislativo]);
    fixed("vereadores", text("VEREADORES DA CÂMARA MUNICIPAL - SUBSÍDIOS"), m_cnpj[Legislativo]);
    fixed("folha3", text("SERVIDORES DO INSTITUTO DE PREVIDÊNCIA - FOLHA DE PAGAMENTO"), m_cnpj[Previdencia]);
    fixed("inativos", text("APOSENTADOS E PENSIONISTAS DO RPPS - FOLHA DE BENEFÍCIOS"), m_cnpj[Previdencia]);
    fixed("inss", text("INSTITUTO NACIONAL DO SEGURO SOCIAL - INSS"), randomCnpj(random));
    fixed("rpps", text("INSTITUTO DE PREVIDÊNCIA DE ") + m_municipio, m_cnpj[Previdencia]);
    fixed("bb", text("BANCO DO BRASIL S/A"), randomCnpj(random));
    fixed("cef", text("CAIXA ECONÔMICA FEDERAL"), randomCnpj(random));
    fixed("energia", text("ENERGIA DE RONDÔNIA DISTRIBUIDORA S/A"), randomCnpj(random));
    fixed("telefonia", text("TELECOMUNICAÇÕES DO NORTE S/A"), randomCnpj(random));

    // Creditors with defects the court's files must report: no document, an invalid CNPJ,
    // a name of nine characters, no address.
    m_defectiveCreditors.push_back(addCreditor(text("MECÂNICA SILVA"), QStringLiteral("01"), QVariant()));
    QString invalid = randomCnpj(random);
    // Changes the last digit by one, with 9 wrapping to 0.
    invalid[invalid.size() - 1] = QChar(QLatin1Char(char('0' + (invalid.back().digitValue() + 1) % 10)));
    m_defectiveCreditors.push_back(addCreditor(text("COMERCIAL NORTE LTDA"), QStringLiteral("01"), invalid));
    m_defectiveCreditors.push_back(addCreditor(text("JOSE LIMA"), QStringLiteral("02"), randomCpf(random)));
    m_defectiveCreditors.push_back(addCreditor(text("PAPELARIA CENTRAL LTDA"), QStringLiteral("01"), randomCnpj(random), false));

    const int companies = m_dims.empresas, persons = m_dims.pessoas;
    for (int i = 0; i < companies; ++i) {
        QString nome = text(Ramos[random.below(quint64(RamoCount))]) + QLatin1Char(' ')
            + text(Sobrenomes[random.below(quint64(SobrenomeCount))]);
        if (random.chance(400))
            nome += QLatin1Char(' ') + text(Sobrenomes[random.below(quint64(SobrenomeCount))]);
        nome += QLatin1Char(' ') + text(Sufixos[random.below(quint64(SufixoCount))]);
        m_companies.push_back(addCreditor(nome, QStringLiteral("01"), randomCnpj(random)));
    }
    for (int i = 0; i < persons; ++i) {
        const QString nome = text(Nomes[random.below(quint64(NomeCount))]) + QLatin1Char(' ')
            + text(Sobrenomes[random.below(quint64(SobrenomeCount))]) + QLatin1Char(' ')
            + text(Sobrenomes[random.below(quint64(SobrenomeCount))]);
        m_persons.push_back(addCreditor(nome, QStringLiteral("02"), randomCpf(random)));
    }
}

// The legislative has no revenue of its own, and the fund gets 12% of the base.
Cents Generator::entityRevenue(Entity entity) const
{
    switch (entity) {
    case Executivo: return m_revenueBase;
    case Legislativo: return 0;
    case Previdencia: return m_revenueBase * 12 / 100;
    }
    return 0;
}

// The executive and the legislative split the base 94/6, so their appropriations add up to the
// executive's revenue. The fund may spend 85% of its own revenue.
Cents Generator::entityAppropriation(Entity entity) const
{
    switch (entity) {
    case Executivo: return m_revenueBase * 94 / 100;
    case Legislativo: return m_revenueBase * 6 / 100;
    case Previdencia: return entityRevenue(Previdencia) * 85 / 100;
    }
    return 0;
}

// Creates one budget line per fixed and added template, then the extra-budgetary lines, with
// fichas numbered from 1 across all of them. Appropriations are shared by weight within each
// entity.
void Generator::buildBudgetLines()
{
    Random random = m_random.fork(Budget);
    std::vector<const LineTemplate *> templates;
    for (int i = 0; i < LinhaCount; ++i)
        templates.push_back(&Linhas[i]);
    for (const LineTemplate &t : m_addedLines)
        templates.push_back(&t);
    // Indexed by entity value, so the total weight is summed separately for each entity.
    int weights[4] = {};
    for (const LineTemplate *t : templates)
        weights[t->entity] += t->weight;

    int ficha = 0;
    for (size_t i = 0; i < templates.size(); ++i) {
        const LineTemplate &t = *templates[i];
        BudgetLine line;
        line.ficha = ++ficha;
        line.tpl = &t;
        line.added = int(i) >= LinhaCount;
        line.entity = t.entity;
        line.codlo = QString::fromLatin1(t.poder) + QString::fromLatin1(t.orgao).right(2) + QStringLiteral("00");
        line.natureza = QString::fromLatin1(t.natureza);
        line.vingrupo = QString::fromLatin1(t.vingrupo);
        line.especial = QString::fromLatin1(t.especial);
        // appropriations in whole hundreds of reais
        line.dotacao = entityAppropriation(t.entity) * t.weight / weights[t.entity] / 10000 * 10000;
        // A reserve line is fully reducible; any other line only by 4% of its appropriation.
        line.reducible = t.kind == LineKind::Reserve ? line.dotacao : line.dotacao * 4 / 100;
        const QString v = line.vingrupo;
        AccountRole role = AccountRole::Movimento;
        // Executive lines of resources 003 or 004 draw on the Fundeb account and resource 006 on
        // the health account. Everything else draws on the entity's movement account.
        if (t.entity == Executivo && (v == QLatin1String("003") || v == QLatin1String("004")))
            role = AccountRole::Fundeb;
        else if (t.entity == Executivo && v == QLatin1String("006"))
            role = AccountRole::Saude;
        line.conta = account(t.entity, role);
        const QString n = line.natureza;
        m_loader.insert(tDesdis, {line.ficha, int(t.entity), QString::fromLatin1(t.poder), QString::fromLatin1(t.orgao),
                                  line.codlo, QString::fromLatin1(t.funcao), QString::fromLatin1(t.subfuncao),
                                  QString::fromLatin1(t.programa), QString::fromLatin1(t.projativ), n.mid(0, 1), n.mid(2, 1),
                                  n.mid(4, 2), n.mid(7, 2), n.mid(10, 2), line.vingrupo, QStringLiteral("N"), QVariant(),
                                  QVariant(), money(line.dotacao), line.especial});
        // the monthly quotas spread the appropriation evenly
        Cents given = 0;
        // Months 1 to 11 get a twelfth and December the remainder, so the quotas add up to the
        // appropriation. For example, 1,000,000 cents gives eleven quotas of 83,333 and 83,337 in
        // December.
        for (int m = 1; m <= 12; ++m) {
            const Cents quota = m < 12 ? line.dotacao / 12 : line.dotacao - given;
            given += quota;
            m_loader.insert(tCotas, {line.ficha, m, money(quota)});
        }
        m_lines.push_back(line);
    }
    Q_UNUSED(random);

    // Extra-budgetary lines: withholdings to pass on and the remaining payables.
    struct Extra
    {
        Entity entity;
        const char *balco, *balcoTce;
        int *slot;
    };
    const Extra extras[] = {
        {Executivo, "32220101", "211110100000000", &m_inssLine[Executivo]},
        {Executivo, "32220102", "211110200000000", &m_consignacaoLine[Executivo]},
        {Executivo, "32110100", "212110100000000", &m_rpLine[Executivo]},
        {Executivo, "32110200", "212110200000000", &m_rpNaoProcessadoLine[Executivo]},
        {Legislativo, "32220101", "211110100000000", &m_inssLine[Legislativo]},
        {Legislativo, "32110100", "212110100000000", &m_rpLine[Legislativo]},
        {Legislativo, "32110200", "212110200000000", &m_rpNaoProcessadoLine[Legislativo]},
    };
    // Each slot gets this line's index in m_lines before the push. The DESDIS row has no budget
    // structure, EXTRA "S", the liability accounts and a zero appropriation.
    for (const Extra &x : extras) {
        BudgetLine line;
        line.ficha = ++ficha;
        line.entity = x.entity;
        line.vingrupo = QStringLiteral("001");
        line.conta = account(x.entity, AccountRole::Movimento);
        *x.slot = int(m_lines.size());
        m_loader.insert(tDesdis, {line.ficha, int(x.entity), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                  QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                  line.vingrupo, QStringLiteral("S"), QString::fromLatin1(x.balco),
                                  QString::fromLatin1(x.balcoTce), money(0), QVariant()});
        m_lines.push_back(line);
    }
}

void Generator::buildRevenueLines()
{
    Random random = m_random.fork(Budget + 50);
    int ficha = 0;
    // the line's months by its profile, its rows in the budget and its forecast
    auto place = [this](RevenueLine &line) {
        const RevenueTemplate &t = *line.tpl;
        const int *w = monthWeights(t.profile);
        Cents given = 0;
        for (int m = 0; m < 12; ++m) {
            line.monthly[m] = m < 11 ? line.previsao * w[m] / 100 : line.previsao - given;
            given += line.monthly[m];
        }
        m_loader.insert(tRecdis, {line.ficha, int(t.entity), line.codre, line.nome, QStringLiteral("N"),
                                  QString::fromLatin1(t.vingrupo), QVariant(), money(line.previsao), money(line.reestimativa)});
        m_loader.insert(tPrerec, {line.codre, money(line.monthly[0]), money(line.monthly[1]), money(line.monthly[2]),
                                  money(line.monthly[3]), money(line.monthly[4]), money(line.monthly[5]),
                                  money(line.monthly[6]), money(line.monthly[7]), money(line.monthly[8]),
                                  money(line.monthly[9]), money(line.monthly[10]), money(line.monthly[11])});
        m_revenue.push_back(line);
    };
    for (int i = 0; i < ReceitaOrcamentariaCount; ++i) {
        const RevenueTemplate &t = ReceitasOrcamentarias[i];
        RevenueLine line;
        line.ficha = ++ficha;
        line.tpl = &t;
        line.entity = t.entity;
        line.codre = QString::fromLatin1(t.codre);
        line.nome = receitaName(line.codre);
        line.conta4 = revenueAccount(line.codre);
        // The weight is in parts per ten thousand of the entity's revenue, and the result is
        // rounded down to 10000 cents. For example, 4,000,000,000 × 250 / 10000 gives 100,000,000.
        // Legislative lines get 0.
        line.previsao = entityRevenue(t.entity) * t.weight / 10000 / 10000 * 10000;
        line.conta = account(t.entity, t.account);
        // two forecasts are re-estimated in July
        if (line.codre == QLatin1String("1722.01.01.00") || line.codre == QLatin1String("1113.05.00.00"))
            line.reestimativa = line.previsao * (3 + Cents(random.below(4))) / 100 / 10000 * 10000;
        place(line);
    }

    // agreements: each a revenue line of its own under its grantor, with its own account
    Random agreements = m_random.fork(Budget + 70);
    std::vector<std::pair<QString, QString>> agreementCodes; // RECTAB rows: code and name
    for (int i = 0; i < m_dims.convenios; ++i) {
        const int g = i % ConcedenteCount;
        const Concedente &c = Concedentes[g];
        // nn counts the earlier grantors of the same family, plus one, and becomes the group pair
        // of this grantor's code.
        int nn = 1; // the grantor's place among those of its family
        for (int j = 0; j < g; ++j)
            if (qstrcmp(Concedentes[j].familia, c.familia) == 0)
                ++nn;
        const QString familia = QString::fromLatin1(c.familia);
        const QString grupo = familia + QStringLiteral(".%1.00").arg(nn, 2, 10, QLatin1Char('0'));
        // The last pair is the round over the grantors, so agreement i = ConcedenteCount, the
        // first grantor's second agreement, ends in "02".
        const QString codre = grupo.left(11) + QStringLiteral("%1").arg(i / ConcedenteCount + 1, 2, 10, QLatin1Char('0'));
        const QString concedente = text(c.nome);
        // The revenue template must outlive the line that points to it, so it is stored on the
        // generator and its code kept through keep.
        m_addedRevenue.push_back({Executivo, keep(codre), "009", 0, RevenueProfile::Convenio, 1, false, false,
                                  AccountRole::Convenio});
        RevenueLine line;
        line.ficha = ++ficha;
        line.tpl = &m_addedRevenue.back();
        line.entity = Executivo;
        line.codre = codre;
        line.nome = text("CONVÊNIO Nº %1/%2 - ")
                        .arg(agreements.between(1, 899), 3, 10, QLatin1Char('0'))
                        .arg(DemoYear - qint64(agreements.below(2)))
            + concedente;
        line.conta4 = revenueAccount(codre);
        // all agreements together bring about a tenth of the executive's revenue
        line.previsao = qMax<Cents>(1000000, entityRevenue(Executivo) * agreements.between(50, 150) / 100
                                                 / (10 * m_dims.convenios) / 10000 * 10000);
        // Both loops run once per agreement in the same order, so agreement i uses the i-th
        // agreement account.
        line.conta = m_agreementAccounts[size_t(i)];
        place(line);
        // The family and grantor rows are made only in the first round of grantors; later rounds
        // reuse them.
        if (i < ConcedenteCount) {
            agreementCodes.emplace_back(familia + QStringLiteral(".00.00"),
                                        familia.startsWith(QLatin1String("1721")) ? text("OUTRAS TRANSFERÊNCIAS DA UNIÃO")
                                                                                  : text("OUTRAS TRANSFERÊNCIAS DOS ESTADOS"));
            agreementCodes.emplace_back(grupo, text("TRANSFERÊNCIAS DE CONVÊNIOS - ") + concedente);
        }
        agreementCodes.emplace_back(codre, line.nome);
    }
    // extra-budgetary receipts: what is withheld from payrolls until it is passed on
    struct Extra
    {
        Entity entity;
        const char *codre, *nome, *balcoTce;
        int *slot;
    };
    // EXTRA "S", the liability account as the court account and zero forecasts. Each slot holds
    // the line's index in m_revenue.
    const Extra extras[] = {
        {Executivo, "9999.01.00.00", "INSS RETIDO NA FONTE", "211110100000000", &m_inssRevenue[Executivo]},
        {Executivo, "9999.02.00.00", "CONSIGNAÇÕES BANCÁRIAS", "211110200000000", &m_consignacaoRevenue[Executivo]},
        {Legislativo, "9999.01.00.00", "INSS RETIDO NA FONTE", "211110100000000", &m_inssRevenue[Legislativo]},
    };
    for (const Extra &x : extras) {
        RevenueLine line;
        line.ficha = ++ficha;
        line.entity = x.entity;
        line.codre = QString::fromLatin1(x.codre);
        line.nome = text(x.nome);
        line.conta4 = QString::fromLatin1(x.balcoTce);
        line.conta = account(x.entity, AccountRole::Movimento);
        *x.slot = int(m_revenue.size());
        m_loader.insert(tRecdis, {line.ficha, int(x.entity), line.codre, line.nome, QStringLiteral("S"),
                                  QStringLiteral("001"), line.conta4, money(0), money(0)});
        m_revenue.push_back(line);
    }

    // Reads codes laid out as "dddd.dd.dd.dd". "1722.01.01.00" is level 6, and "1113.05.00.00"
    // falls to 5. A code with all three pairs zero drops below 4 for each trailing zero of its
    // first four digits, so "1700.00.00.00" is level 2. Levels up to 4 are synthetic "S", the rest
    // analytic "A".
    auto rectab = [this](const QString &code, const QString &name) {
        // level: the first digits up to the fourth, then the pairs
        int nivel = 7;
        if (code.mid(11, 2) == QLatin1String("00"))
            nivel = 6;
        if (nivel == 6 && code.mid(8, 2) == QLatin1String("00"))
            nivel = 5;
        if (nivel == 5 && code.mid(5, 2) == QLatin1String("00")) {
            nivel = 4;
            while (nivel > 1 && code.at(nivel - 1) == QLatin1Char('0'))
                --nivel;
        }
        m_loader.insert(tRectab, {code, name, nivel, nivel <= 4 ? QStringLiteral("S") : QStringLiteral("A")});
    };
    // The fixed revenue codes are written first. An agreement code is written and charted only
    // when it is new, which also drops the family rows repeated by grantors of the same family.
    std::set<QString> codes;
    for (int i = 0; i < ReceitaCount; ++i) {
        codes.insert(QString::fromLatin1(Receitas[i].code));
        rectab(QString::fromLatin1(Receitas[i].code), text(Receitas[i].name));
    }
    for (const auto &[code, name] : agreementCodes)
        if (codes.insert(code).second) {
            rectab(code, name);
            m_chart.add(revenueAccount(code), name, QStringLiteral("F"), QStringLiteral("C"));
        }
    registerRevenueAccounts();
}

// Totals the forecasts of every revenue line and the appropriations of every budget line. Law
// "812/" of the previous year, dated 15 December of that year.
void Generator::writeParameters()
{
    Cents receita = 0, despesa = 0;
    for (const RevenueLine &r : m_revenue)
        receita += r.previsao;
    for (const BudgetLine &l : m_lines)
        despesa += l.dotacao;
    m_loader.insert(tParamorc, {QString::number(DemoYear), QStringLiteral("812/%1").arg(DemoYear - 1),
                                QDate(DemoYear - 1, 12, 15), money(receita), money(despesa)});
}

void Generator::writeChart()
{
    for (const Chart::Row &r : m_chart.rows()) {
        // Empty strings are written as nulls, except for the type and the title. A placeholder
        // account with no title thus gets an empty title, not a null.
        auto v = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        m_loader.insert(tConpla, {r.balco, v(r.n[0]), v(r.n[1]), v(r.n[2]), v(r.n[3]), v(r.n[4]), v(r.n[5]), v(r.n[6]),
                                  v(r.n[7]), v(r.n[8]), v(r.n[9]), v(r.grupo), r.tipo, v(r.dc), r.titco, v(r.especific)});
    }
}

QString demoDatabaseFile(const QString &root)
{
    // For example, root "C:/demo" gives "C:/demo/base/ARQ<year>/ZELT<year>.FDB", with the demo
    // year in both places.
    return root + QStringLiteral("/base/ARQ%1/ZELT%1.FDB").arg(DemoYear);
}

void writeDemoIni(const QString &root)
{
    // an ANSI file, as the product writes it; the folder with forward slashes and a final one
    const QString text = QStringLiteral("[ZELT]\r\nAno=%1\r\nCaminho_Base_Dados=%2/base/\r\n").arg(DemoYear).arg(root);
    const QByteArray bytes = encode1252(text);
    // QSaveFile writes to a temporary file and replaces Zelt.ini only on commit, so a failed write
    // leaves any earlier file as it was. Any failure throws with the file name and Qt's error
    // text.
    QSaveFile file(root + QStringLiteral("/Zelt.ini"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(file.fileName(), file.errorString()).toStdString());
}

// The remaining-payable defects are added after run has committed the loader, on the rows it
// wrote.
DemoSummary generateDemo(fb::Attachment &attachment, const DemoOptions &options, const DemoProgress &progress)
{
    Generator generator(attachment, options, progress);
    DemoSummary summary = generator.run();
    addDemoRemainingPayableDefects(attachment);
    return summary;
}

// Creates the file and its schema, and deactivates every user index not bound to a constraint
// (Firebird cannot deactivate those). It then generates the data and parameter examples and
// reactivates the indexes, which makes the engine rebuild them once. Progress is reported for the
// index step only when a callback is given.
DemoSummary createDemoDatabase(const QString &nativeFile, const DemoOptions &options, const DemoProgress &progress)
{
    // A demo database is rebuilt at will: the engine may leave flushing to the system.
    fb::Attachment attachment = fb::Attachment::create(nativeFile, false);
    applySchema(attachment);

    // The secondary indexes are built once at the end instead of row by row.
    QStringList indexes;
    {
        fb::Transaction tr = attachment.begin();
        fb::Statement st(attachment, tr,
                         QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                                        "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                                        "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) ORDER BY 1"));
        fb::Cursor c = st.open();
        while (c.next())
            indexes << c.text(0);
    }
    // Each index is deactivated in its own statement, in name order.
    for (const QString &index : indexes)
        attachment.execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index));
    DemoSummary summary = generateDemo(attachment, options, progress);
    addParameterExamples(attachment);
    if (progress)
        progress(QStringLiteral("Índices"));
    for (const QString &index : indexes)
        attachment.execute(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(index));
    return summary;
}

} // namespace sigap::demo
