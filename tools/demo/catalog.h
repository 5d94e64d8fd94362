// Fixed tables of the demo municipality: budget classification names, the budget lines of
// each entity, revenue lines, natures of expense and the names used for creditors.
#pragma once

#include <QString>

namespace sigap::demo {

// Entities of the demo (TABEMPRESA.EMPRESA).
enum Entity { Executivo = 1, Legislativo = 2, Previdencia = 3 };

// Bank and cash accounts of an entity, by role.
enum class AccountRole { Caixa, Movimento, Fundeb, Saude, Aplicacao, Convenio };

struct CodeName
{
    const char *code;
    const char *name;
};

// How a budget line spends its money, which decides the commitment type and the rhythm of
// liquidations and payments.
enum class LineKind {
    Payroll,        // monthly payroll, estimativo
    Patronal,       // employer's contributions, estimativo, paid the next month
    Pension,        // pensions of the fund, estimativo
    Travel,         // per diems, adiantamento, liquidated and paid the same day
    Materials,      // purchases, ordinário
    Services,       // services, global contracts with monthly liquidations or ordinário
    PersonServices, // services of persons, ordinário
    Works,          // works, global contracts with monthly measurements
    Equipment,      // equipment, ordinário
    Benefits,       // benefits to persons, ordinário
    Debt,           // debt service, monthly
    Reserve,        // contingency reserve, never committed
};

struct LineTemplate
{
    Entity entity;
    const char *poder, *orgao, *funcao, *subfuncao, *programa, *projativ;
    const char *natureza; // "3.1.90.11.00": category, group, modality, element, sub-element
    const char *vingrupo;
    int weight;           // share of the entity's appropriations
    const char *especial; // "OR", "ES", "EX"
    LineKind kind;
};

// Monthly rhythm of a revenue line (weights of the twelve months, summing to 100).
enum class RevenueProfile { Flat, Iptu, Ipva, Fpm, Taxa, Convenio };

struct RevenueTemplate
{
    Entity entity;
    const char *codre; // "1112.02.00.00"
    const char *vingrupo;
    int weight;        // share (basis points) of the entity's revenue
    RevenueProfile profile;
    int receiptsPerMonth;
    bool scaled;       // receipts per month grow with the scale (taxes paid by many)
    bool refunds;      // occasional refunds (negative receipts)
    AccountRole account;
};

extern const CodeName Poderes[];        // TABPODER
extern const int PoderCount;
extern const CodeName Funcoes[];        // TABFUNCAO
extern const int FuncaoCount;
extern const CodeName Subfuncoes[];     // TABSUBFUNCAO
extern const int SubfuncaoCount;
extern const CodeName Programas[];      // TABPROGRAMA
extern const int ProgramaCount;
extern const CodeName Projativs[];      // TABPROJATIV
extern const int ProjativCount;
extern const CodeName Recursos[];       // VINGRUPO
extern const int RecursoCount;
extern const CodeName Naturezas[];      // TABCATEC: elements ("…00") and their sub-elements
extern const int NaturezaCount;
extern const CodeName Categorias[];     // names of the first digits of a nature: "3", "4", "9"
extern const int CategoriaCount;
extern const CodeName GruposDespesa[];  // "31", "32", … category and group
extern const int GrupoDespesaCount;
extern const CodeName Modalidades[];    // "90", "91", "99"
extern const int ModalidadeCount;
extern const CodeName Receitas[];       // RECTAB: revenue codes of every level with names
extern const int ReceitaCount;

// Units (TABORGAO): PODER, ORGAO, name.
struct UnitTemplate
{
    const char *poder, *orgao, *name;
    bool withCourtCode; // one unit lacks the court's identifier (the error log shows it)
};
extern const UnitTemplate Unidades[];
extern const int UnidadeCount;

extern const LineTemplate Linhas[];
extern const int LinhaCount;
extern const RevenueTemplate ReceitasOrcamentarias[];
extern const int ReceitaOrcamentariaCount;

// Areas of the budget units a large city adds to the fixed ones: the secretariat, its fund,
// the function and sub-function of their actions. Together with the fixed lines they cover
// every function of the classification.
struct AreaTemplate
{
    const char *secretaria, *fundo, *tema;
    const char *funcao, *funcaoNome, *subfuncao, *subfuncaoNome;
};
extern const AreaTemplate Areas[];
extern const int AreaCount;

// Grantors of the agreements a large city receives: the revenue code under which their
// transfers are kept ("1721.99": from the Union, "1722.99": from the state) and the name.
struct Concedente
{
    const char *familia, *nome;
};
extern const Concedente Concedentes[];
extern const int ConcedenteCount;

// The twelve monthly weights of a profile.
const int *monthWeights(RevenueProfile profile);

// Names for people and companies.
extern const char *const Nomes[];
extern const int NomeCount;
extern const char *const Sobrenomes[];
extern const int SobrenomeCount;
extern const char *const Ramos[]; // kinds of business: "COMERCIAL", "CONSTRUTORA", ...
extern const int RamoCount;
extern const char *const Sufixos[];
extern const int SufixoCount;
extern const char *const Logradouros[];
extern const int LogradouroCount;
extern const char *const Municipios[]; // fictitious home towns of the demo
extern const int MunicipioCount;

struct City
{
    const char *name, *uf;
    int cepFrom, cepTo; // five-digit prefixes of the postal codes
};
extern const City Cidades[];
extern const int CidadeCount;

// Name of a nature (TABCATEC) by its code "9.9.99.99.99"; empty when unknown.
QString naturezaName(const QString &catec);
// Name of a revenue code (RECTAB); empty when unknown.
QString receitaName(const QString &codre);
QString nameOf(const CodeName *list, int count, const QString &code);

} // namespace sigap::demo
