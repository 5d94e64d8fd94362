/*
 * Defines the fixed tables a demo generator draws on: code and name lists for budget
 * classifications, unit and budget-line templates, revenue templates, areas, grantors, and word
 * lists for people, firms, addresses and cities. Each array is followed by a count computed as the
 * array's size over its element's size, so adding or removing a row keeps the count right without
 * further edits. The code lists are looked up through nameOf, a linear scan; naturezaName and
 * receitaName apply it to two of them. monthWeights maps each revenue profile to a twelve-entry
 * weight table.
 */
#include "demo/catalog.h"

namespace sigap::demo {

// Two-digit codes; the first field of every Unidades row and the second field of every Linhas row
// is one of these.
const CodeName Poderes[] = {
    {"01", "CÂMARA MUNICIPAL"},
    {"02", "GABINETE DO PREFEITO"},
    {"03", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO"},
    {"04", "SECRETARIA MUNICIPAL DE FAZENDA"},
    {"05", "SECRETARIA MUNICIPAL DE EDUCAÇÃO"},
    {"06", "SECRETARIA MUNICIPAL DE SAÚDE"},
    {"07", "SECRETARIA MUNICIPAL DE OBRAS E SERVIÇOS PÚBLICOS"},
    {"08", "SECRETARIA MUNICIPAL DE ASSISTÊNCIA SOCIAL"},
    {"09", "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS"},
    {"99", "RESERVA DE CONTINGÊNCIA"},
};
// 10 here; nameOf and other readers need the count because an array passed on becomes a bare
// pointer to its first element.
const int PoderCount = int(sizeof Poderes / sizeof Poderes[0]);

// Each row holds a Poderes code, a unit code, a name and a flag. Codes 04 and 05 have two units
// each, and only the 08/001 row has the flag false. Unit code 001 repeats under most Poderes
// codes, so a unit is identified by the pair of codes, not by its own code alone.
const UnitTemplate Unidades[] = {
    {"01", "001", "CÂMARA MUNICIPAL", true},
    {"02", "001", "GABINETE DO PREFEITO", true},
    {"03", "001", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO", true},
    {"04", "001", "SECRETARIA MUNICIPAL DE FAZENDA", true},
    {"04", "002", "ENCARGOS GERAIS DO MUNICÍPIO", true},
    {"05", "001", "SECRETARIA MUNICIPAL DE EDUCAÇÃO", true},
    {"05", "002", "FUNDO DE MANUTENÇÃO DA EDUCAÇÃO BÁSICA - FUNDEB", true},
    {"06", "001", "FUNDO MUNICIPAL DE SAÚDE", true},
    {"07", "001", "SECRETARIA MUNICIPAL DE OBRAS E SERVIÇOS PÚBLICOS", true},
    {"08", "001", "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL", false},
    {"09", "001", "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS", true},
    {"99", "999", "RESERVA DE CONTINGÊNCIA", true},
};
const int UnidadeCount = int(sizeof Unidades / sizeof Unidades[0]);

// Exactly the function codes that Linhas uses, no more and no fewer; the Areas table below uses
// other function codes and carries their names itself.
const CodeName Funcoes[] = {
    {"01", "LEGISLATIVA"},   {"04", "ADMINISTRAÇÃO"}, {"08", "ASSISTÊNCIA SOCIAL"},   {"09", "PREVIDÊNCIA SOCIAL"},
    {"10", "SAÚDE"},         {"12", "EDUCAÇÃO"},      {"15", "URBANISMO"},            {"26", "TRANSPORTE"},
    {"28", "ENCARGOS ESPECIAIS"}, {"99", "RESERVA DE CONTINGÊNCIA"},
};
const int FuncaoCount = int(sizeof Funcoes / sizeof Funcoes[0]);

// Three-digit, zero-padded codes, each one used by at least one Linhas row; lookups compare
// strings, so "31" does not find "031".
const CodeName Subfuncoes[] = {
    {"031", "AÇÃO LEGISLATIVA"},
    {"122", "ADMINISTRAÇÃO GERAL"},
    {"123", "ADMINISTRAÇÃO FINANCEIRA"},
    {"244", "ASSISTÊNCIA COMUNITÁRIA"},
    {"272", "PREVIDÊNCIA DO REGIME ESTATUTÁRIO"},
    {"301", "ATENÇÃO BÁSICA"},
    {"302", "ASSISTÊNCIA HOSPITALAR E AMBULATORIAL"},
    {"361", "ENSINO FUNDAMENTAL"},
    {"365", "EDUCAÇÃO INFANTIL"},
    {"451", "INFRA-ESTRUTURA URBANA"},
    {"452", "SERVIÇOS URBANOS"},
    {"782", "TRANSPORTE RODOVIÁRIO"},
    {"843", "SERVIÇO DA DÍVIDA INTERNA"},
    {"999", "RESERVA DE CONTINGÊNCIA"},
};
const int SubfuncaoCount = int(sizeof Subfuncoes / sizeof Subfuncoes[0]);

// Four-digit, zero-padded codes; all thirteen appear in Linhas.
const CodeName Programas[] = {
    {"0001", "PROCESSO LEGISLATIVO"},
    {"0002", "GESTÃO DO GABINETE"},
    {"0003", "GESTÃO ADMINISTRATIVA"},
    {"0004", "GESTÃO FINANCEIRA E TRIBUTÁRIA"},
    {"0005", "ENCARGOS DA DÍVIDA PÚBLICA"},
    {"0006", "EDUCAÇÃO DE QUALIDADE"},
    {"0007", "VALORIZAÇÃO DOS PROFISSIONAIS DA EDUCAÇÃO BÁSICA - FUNDEB"},
    {"0008", "SAÚDE PARA TODOS"},
    {"0009", "CIDADE MELHOR"},
    {"0010", "ESTRADAS RURAIS"},
    {"0011", "PROTEÇÃO SOCIAL BÁSICA"},
    {"0012", "PREVIDÊNCIA DO SERVIDOR MUNICIPAL"},
    {"9999", "RESERVA DE CONTINGÊNCIA"},
};
const int ProgramaCount = int(sizeof Programas / sizeof Programas[0]);

// All twenty codes are used by Linhas; the 2009 row is referenced by two lines of the health unit.
const CodeName Projativs[] = {
    {"0001", "AMORTIZAÇÃO E ENCARGOS DA DÍVIDA CONTRATUAL"},
    {"1001", "CONSTRUÇÃO E AMPLIAÇÃO DE ESCOLAS"},
    {"1002", "PAVIMENTAÇÃO DE VIAS URBANAS"},
    {"2001", "MANUTENÇÃO DO GABINETE DO PREFEITO"},
    {"2002", "MANUTENÇÃO DA SECRETARIA DE ADMINISTRAÇÃO"},
    {"2003", "MANUTENÇÃO DA SECRETARIA DE FAZENDA"},
    {"2004", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"},
    {"2005", "MANUTENÇÃO DA EDUCAÇÃO INFANTIL"},
    {"2006", "REMUNERAÇÃO DOS PROFISSIONAIS DO MAGISTÉRIO - FUNDEB"},
    {"2007", "MANUTENÇÃO DO ENSINO FUNDAMENTAL - FUNDEB"},
    {"2008", "MANUTENÇÃO DA ATENÇÃO BÁSICA"},
    {"2009", "HOSPITAL"}, // a name too short for the court: the error log reports it
    {"2010", "MANUTENÇÃO DA LIMPEZA PÚBLICA"},
    {"2011", "CONSERVAÇÃO DE ESTRADAS VICINAIS"},
    {"2012", "MANUTENÇÃO DO FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL"},
    {"2013", "MANUTENÇÃO DAS ATIVIDADES LEGISLATIVAS"},
    {"2014", "SUBSÍDIOS DOS VEREADORES"},
    {"2015", "PAGAMENTO DE APOSENTADORIAS E PENSÕES"},
    {"2016", "MANUTENÇÃO DO INSTITUTO DE PREVIDÊNCIA"},
    {"9999", "RESERVA DE CONTINGÊNCIA"},
};
// 20 here, one per row above.
const int ProjativCount = int(sizeof Projativs / sizeof Projativs[0]);

// Eight codes with 008 absent; together, Linhas and ReceitasOrcamentarias use all eight.
const CodeName Recursos[] = {
    {"001", "RECURSOS ORDINÁRIOS"},
    {"002", "MANUTENÇÃO E DESENVOLVIMENTO DO ENSINO"},
    {"003", "FUNDEB - REMUNERAÇÃO DOS PROFISSIONAIS DA EDUCAÇÃO"},
    {"004", "FUNDEB - OUTRAS DESPESAS"},
    {"005", "AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE"},
    {"006", "TRANSFERÊNCIAS DO SUS"},
    {"007", "REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"009", "CONVÊNIOS COM A UNIÃO"},
};
const int RecursoCount = int(sizeof Recursos / sizeof Recursos[0]);

// Codes in the dotted form d.d.dd.dd.dd. Each code ending in .00 is followed by any codes that
// share its first four groups, for example 3.1.90.11.00, then 11.01, 11.43 and 11.45. Linhas uses
// the .00 codes, apart from 3.3.90.30.01, 30.07 and 30.09. Two different codes share the name
// SERVIÇOS TÉCNICOS PROFISSIONAIS, so a lookup by name would be ambiguous.
const CodeName Naturezas[] = {
    {"3.1.90.01.00", "APOSENTADORIAS, RESERVA REMUNERADA E REFORMAS"},
    {"3.1.90.01.01", "PROVENTOS DE APOSENTADORIA"},
    {"3.1.90.03.00", "PENSÕES DO RPPS E DO MILITAR"},
    {"3.1.90.03.01", "PENSÕES CIVIS"},
    {"3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
    {"3.1.90.11.01", "VENCIMENTOS E SALÁRIOS"},
    {"3.1.90.11.43", "13º SALÁRIO"},
    {"3.1.90.11.45", "FÉRIAS - ABONO CONSTITUCIONAL"},
    {"3.1.90.13.00", "OBRIGAÇÕES PATRONAIS"},
    {"3.1.90.13.02", "CONTRIBUIÇÕES PREVIDENCIÁRIAS - INSS"},
    {"3.1.91.13.00", "OBRIGAÇÕES PATRONAIS - OPERAÇÕES INTRA-ORÇAMENTÁRIAS"},
    {"3.1.91.13.01", "CONTRIBUIÇÃO PATRONAL PARA O REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"3.2.90.21.00", "JUROS SOBRE A DÍVIDA POR CONTRATO"},
    {"3.2.90.21.01", "JUROS DA DÍVIDA CONTRATUAL"},
    {"3.3.90.14.00", "DIÁRIAS - CIVIL"},
    {"3.3.90.14.14", "DIÁRIAS NO PAÍS"},
    {"3.3.90.30.00", "MATERIAL DE CONSUMO"},
    {"3.3.90.30.01", "COMBUSTÍVEIS E LUBRIFICANTES AUTOMOTIVOS"},
    {"3.3.90.30.07", "GÊNEROS DE ALIMENTAÇÃO"},
    {"3.3.90.30.09", "MATERIAL FARMACOLÓGICO"},
    {"3.3.90.30.16", "MATERIAL DE EXPEDIENTE"},
    {"3.3.90.30.22", "MATERIAL DE LIMPEZA E PRODUTOS DE HIGIENIZAÇÃO"},
    {"3.3.90.30.24", "MATERIAL PARA MANUTENÇÃO DE BENS IMÓVEIS"},
    {"3.3.90.32.00", "MATERIAL, BEM OU SERVIÇO PARA DISTRIBUIÇÃO GRATUITA"},
    {"3.3.90.32.01", "MATERIAL DE DISTRIBUIÇÃO GRATUITA"},
    {"3.3.90.36.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA"},
    {"3.3.90.36.06", "SERVIÇOS TÉCNICOS PROFISSIONAIS"},
    {"3.3.90.36.15", "LOCAÇÃO DE IMÓVEIS"},
    {"3.3.90.39.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
    {"3.3.90.39.05", "SERVIÇOS TÉCNICOS PROFISSIONAIS"},
    {"3.3.90.39.16", "MANUTENÇÃO E CONSERVAÇÃO DE BENS IMÓVEIS"},
    {"3.3.90.39.17", "MANUTENÇÃO E CONSERVAÇÃO DE MÁQUINAS E EQUIPAMENTOS"},
    {"3.3.90.39.43", "SERVIÇOS DE ENERGIA ELÉTRICA"},
    {"3.3.90.39.58", "SERVIÇOS DE TELECOMUNICAÇÕES"},
    {"3.3.90.39.99", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
    {"3.3.90.40.00", "SERVIÇOS DE TECNOLOGIA DA INFORMAÇÃO E COMUNICAÇÃO - PESSOA JURÍDICA"},
    {"3.3.90.40.06", "LOCAÇÃO DE SOFTWARES"},
    {"3.3.90.40.12", "SUPORTE DE INFRAESTRUTURA DE TIC"},
    {"3.3.90.48.00", "OUTROS AUXÍLIOS FINANCEIROS A PESSOAS FÍSICAS"},
    {"3.3.90.48.01", "AUXÍLIO A PESSOAS EM SITUAÇÃO DE VULNERABILIDADE SOCIAL"},
    {"4.4.90.51.00", "OBRAS E INSTALAÇÕES"},
    {"4.4.90.51.91", "OBRAS EM ANDAMENTO"},
    {"4.4.90.51.92", "INSTALAÇÕES"},
    {"4.4.90.52.00", "EQUIPAMENTOS E MATERIAL PERMANENTE"},
    {"4.4.90.52.34", "MÁQUINAS, UTENSÍLIOS E EQUIPAMENTOS DIVERSOS"},
    {"4.4.90.52.35", "EQUIPAMENTOS DE PROCESSAMENTO DE DADOS"},
    {"4.4.90.52.42", "MOBILIÁRIO EM GERAL"},
    {"4.6.90.71.00", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO"},
    {"4.6.90.71.01", "PRINCIPAL DA DÍVIDA CONTRATUAL"},
    {"9.9.99.99.00", "RESERVA DE CONTINGÊNCIA"},
};
// 50 rows.
const int NaturezaCount = int(sizeof Naturezas / sizeof Naturezas[0]);

// The first group of every Naturezas code is one of these codes.
const CodeName Categorias[] = {
    {"3", "DESPESAS CORRENTES"},
    {"4", "DESPESAS DE CAPITAL"},
    {"9", "RESERVA DE CONTINGÊNCIA"},
};
const int CategoriaCount = int(sizeof Categorias / sizeof Categorias[0]);

// The first two groups of a Naturezas code, with the dot removed, give one of these codes, for
// example 4.6.90.71.00 gives 46.
const CodeName GruposDespesa[] = {
    {"31", "PESSOAL E ENCARGOS SOCIAIS"},
    {"32", "JUROS E ENCARGOS DA DÍVIDA"},
    {"33", "OUTRAS DESPESAS CORRENTES"},
    {"44", "INVESTIMENTOS"},
    {"46", "AMORTIZAÇÃO DA DÍVIDA"},
    {"99", "RESERVA DE CONTINGÊNCIA"},
};
const int GrupoDespesaCount = int(sizeof GruposDespesa / sizeof GruposDespesa[0]);

// The third group of every Naturezas code is one of these, for example 3.1.91.13.00 gives 91.
const CodeName Modalidades[] = {
    {"90", "APLICAÇÕES DIRETAS"},
    {"91", "APLICAÇÃO DIRETA DECORRENTE DE OPERAÇÃO ENTRE ÓRGÃOS, FUNDOS E ENTIDADES INTEGRANTES DOS ORÇAMENTOS FISCAL E DA SEGURIDADE SOCIAL"},
    {"99", "A DEFINIR"},
};
const int ModalidadeCount = int(sizeof Modalidades / sizeof Modalidades[0]);

// Codes in the form dddd.dd.dd.dd, in ascending string order; each code is followed by the codes
// that extend it, for example 1112.04.00.00, then 1112.04.31.00. TRANSFERÊNCIAS DA UNIÃO names
// both 1721.00.00.00 and 2421.00.00.00, so names do not identify codes.
const CodeName Receitas[] = {
    {"1000.00.00.00", "RECEITAS CORRENTES"},
    {"1100.00.00.00", "RECEITA TRIBUTÁRIA"},
    {"1110.00.00.00", "IMPOSTOS"},
    {"1112.00.00.00", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
    {"1112.02.00.00", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA"},
    {"1112.04.00.00", "IMPOSTO SOBRE A RENDA E PROVENTOS DE QUALQUER NATUREZA"},
    {"1112.04.31.00", "IMPOSTO DE RENDA RETIDO NAS FONTES SOBRE OS RENDIMENTOS DO TRABALHO"},
    {"1112.08.00.00", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS DE BENS IMÓVEIS E DE DIREITOS REAIS SOBRE IMÓVEIS"},
    {"1113.00.00.00", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
    {"1113.05.00.00", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA"},
    {"1120.00.00.00", "TAXAS"},
    {"1121.00.00.00", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA"},
    {"1121.17.00.00", "TAXA DE LICENÇA PARA LOCALIZAÇÃO E FUNCIONAMENTO"},
    {"1200.00.00.00", "RECEITA DE CONTRIBUIÇÕES"},
    {"1210.00.00.00", "CONTRIBUIÇÕES SOCIAIS"},
    {"1219.00.00.00", "OUTRAS CONTRIBUIÇÕES SOCIAIS"},
    {"1219.29.00.00", "CONTRIBUIÇÕES PARA O REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"1219.29.01.00", "CONTRIBUIÇÃO DO SERVIDOR ATIVO CIVIL PARA O REGIME PRÓPRIO"},
    {"1219.29.07.00", "CONTRIBUIÇÃO PATRONAL DE SERVIDOR ATIVO CIVIL PARA O REGIME PRÓPRIO"},
    {"1300.00.00.00", "RECEITA PATRIMONIAL"},
    {"1320.00.00.00", "RECEITAS DE VALORES MOBILIÁRIOS"},
    {"1325.00.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
    {"1325.01.00.00", "REMUNERAÇÃO DE DEPÓSITOS DE RECURSOS NÃO VINCULADOS"},
    {"1325.02.00.00", "REMUNERAÇÃO DOS INVESTIMENTOS DO REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"1700.00.00.00", "TRANSFERÊNCIAS CORRENTES"},
    {"1720.00.00.00", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"1721.00.00.00", "TRANSFERÊNCIAS DA UNIÃO"},
    {"1721.01.00.00", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
    {"1721.01.02.00", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"},
    {"1721.01.05.00", "COTA-PARTE DO IMPOSTO SOBRE A PROPRIEDADE TERRITORIAL RURAL"},
    {"1721.33.00.00", "TRANSFERÊNCIAS DE RECURSOS DO SISTEMA ÚNICO DE SAÚDE - SUS"},
    {"1721.33.01.00", "ATENÇÃO BÁSICA"},
    {"1721.33.01.01", "PISO DA ATENÇÃO BÁSICA FIXO"},
    {"1722.00.00.00", "TRANSFERÊNCIAS DOS ESTADOS"},
    {"1722.01.00.00", "PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
    {"1722.01.01.00", "COTA-PARTE DO ICMS"},
    {"1722.01.02.00", "COTA-PARTE DO IPVA"},
    {"1724.00.00.00", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
    {"1724.01.00.00", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB"},
    {"2000.00.00.00", "RECEITAS DE CAPITAL"},
    {"2400.00.00.00", "TRANSFERÊNCIAS DE CAPITAL"},
    {"2420.00.00.00", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"2421.00.00.00", "TRANSFERÊNCIAS DA UNIÃO"},
    {"2421.99.00.00", "OUTRAS TRANSFERÊNCIAS DA UNIÃO - CONVÊNIOS"},
};
// Computed from the table, so rows added to Receitas are found by receitaName without other
// changes.
const int ReceitaCount = int(sizeof Receitas / sizeof Receitas[0]);

// One-letter shorthands for the names that open each row of the two tables below. They are
// undefined right after ReceitasOrcamentarias, because while defined, any later token E, L or P
// would be replaced.
#define E Executivo
#define L Legislativo
#define P Previdencia
// Each row holds E, L or P, then a Poderes and unit pair that exists in Unidades, function,
// subfunction, program and Projativs codes, a Naturezas code, a Recursos code, an amount, a
// two-letter code and a LineKind. Every L row uses Poderes code 01, every P row uses 09, and the E
// rows use the rest.
const LineTemplate Linhas[] = {
    {E, "02", "001", "04", "122", "0002", "2001", "3.1.90.11.00", "001", 300, "OR", LineKind::Payroll},
    {E, "02", "001", "04", "122", "0002", "2001", "3.1.90.13.00", "001", 60, "OR", LineKind::Patronal},
    {E, "02", "001", "04", "122", "0002", "2001", "3.3.90.14.00", "001", 20, "OR", LineKind::Travel},
    {E, "02", "001", "04", "122", "0002", "2001", "3.3.90.30.00", "001", 30, "OR", LineKind::Materials},
    {E, "02", "001", "04", "122", "0002", "2001", "3.3.90.39.00", "001", 60, "OR", LineKind::Services},
    {E, "03", "001", "04", "122", "0003", "2002", "3.1.90.11.00", "001", 700, "OR", LineKind::Payroll},
    {E, "03", "001", "04", "122", "0003", "2002", "3.1.91.13.00", "001", 220, "OR", LineKind::Patronal},
    {E, "03", "001", "04", "122", "0003", "2002", "3.3.90.30.00", "001", 120, "OR", LineKind::Materials},
    {E, "03", "001", "04", "122", "0003", "2002", "3.3.90.39.00", "001", 250, "OR", LineKind::Services},
    {E, "03", "001", "04", "122", "0003", "2002", "3.3.90.40.00", "001", 80, "OR", LineKind::Services},
    {E, "03", "001", "04", "122", "0003", "2002", "4.4.90.52.00", "001", 60, "OR", LineKind::Equipment},
    {E, "04", "001", "04", "123", "0004", "2003", "3.1.90.11.00", "001", 250, "OR", LineKind::Payroll},
    {E, "04", "001", "04", "123", "0004", "2003", "3.3.90.36.00", "001", 30, "OR", LineKind::PersonServices},
    {E, "04", "001", "04", "123", "0004", "2003", "3.3.90.39.00", "001", 90, "OR", LineKind::Services},
    {E, "04", "002", "28", "843", "0005", "0001", "3.2.90.21.00", "001", 80, "OR", LineKind::Debt},
    {E, "04", "002", "28", "843", "0005", "0001", "4.6.90.71.00", "001", 170, "OR", LineKind::Debt},
    {E, "05", "001", "12", "361", "0006", "2004", "3.1.90.11.00", "002", 700, "OR", LineKind::Payroll},
    {E, "05", "001", "12", "361", "0006", "2004", "3.3.90.30.07", "002", 60, "OR", LineKind::Materials},
    {E, "05", "001", "12", "361", "0006", "2004", "3.3.90.39.00", "002", 150, "OR", LineKind::Services},
    {E, "05", "001", "12", "365", "0006", "2005", "3.1.90.11.00", "002", 250, "OR", LineKind::Payroll},
    {E, "05", "001", "12", "365", "0006", "2005", "3.3.90.30.00", "002", 80, "OR", LineKind::Materials},
    {E, "05", "001", "12", "361", "0006", "1001", "4.4.90.51.00", "009", 240, "ES", LineKind::Works},
    {E, "05", "002", "12", "361", "0007", "2006", "3.1.90.11.00", "003", 900, "OR", LineKind::Payroll},
    {E, "05", "002", "12", "361", "0007", "2006", "3.1.90.13.00", "003", 90, "OR", LineKind::Patronal},
    {E, "05", "002", "12", "361", "0007", "2007", "3.3.90.30.00", "004", 250, "OR", LineKind::Materials},
    {E, "05", "002", "12", "361", "0007", "2007", "3.3.90.39.00", "004", 400, "OR", LineKind::Services},
    {E, "06", "001", "10", "301", "0008", "2008", "3.1.90.11.00", "005", 600, "OR", LineKind::Payroll},
    {E, "06", "001", "10", "301", "0008", "2008", "3.3.90.30.09", "006", 200, "OR", LineKind::Materials},
    {E, "06", "001", "10", "301", "0008", "2008", "3.3.90.39.00", "006", 300, "OR", LineKind::Services},
    {E, "06", "001", "10", "301", "0008", "2008", "3.3.90.36.00", "005", 40, "OR", LineKind::PersonServices},
    {E, "06", "001", "10", "302", "0008", "2009", "3.3.90.39.00", "006", 260, "OR", LineKind::Services},
    {E, "06", "001", "10", "302", "0008", "2009", "3.3.90.30.00", "005", 100, "OR", LineKind::Materials},
    {E, "07", "001", "15", "451", "0009", "1002", "4.4.90.51.00", "001", 500, "OR", LineKind::Works},
    {E, "07", "001", "15", "452", "0009", "2010", "3.1.90.11.00", "001", 300, "OR", LineKind::Payroll},
    {E, "07", "001", "15", "452", "0009", "2010", "3.3.90.30.00", "001", 100, "OR", LineKind::Materials},
    {E, "07", "001", "15", "452", "0009", "2010", "3.3.90.39.00", "001", 350, "OR", LineKind::Services},
    {E, "07", "001", "26", "782", "0010", "2011", "3.3.90.30.01", "001", 150, "EX", LineKind::Materials},
    {E, "07", "001", "26", "782", "0010", "2011", "3.3.90.39.00", "001", 200, "EX", LineKind::Services},
    {E, "08", "001", "08", "244", "0011", "2012", "3.1.90.11.00", "001", 150, "OR", LineKind::Payroll},
    {E, "08", "001", "08", "244", "0011", "2012", "3.3.90.32.00", "001", 80, "OR", LineKind::Materials},
    {E, "08", "001", "08", "244", "0011", "2012", "3.3.90.48.00", "001", 100, "OR", LineKind::Benefits},
    {E, "08", "001", "08", "244", "0011", "2012", "3.3.90.39.00", "001", 50, "OR", LineKind::Services},
    {E, "99", "999", "99", "999", "9999", "9999", "9.9.99.99.00", "001", 100, "OR", LineKind::Reserve},
    {L, "01", "001", "01", "031", "0001", "2013", "3.1.90.11.00", "001", 350, "OR", LineKind::Payroll},
    {L, "01", "001", "01", "031", "0001", "2013", "3.1.90.13.00", "001", 80, "OR", LineKind::Patronal},
    {L, "01", "001", "01", "031", "0001", "2013", "3.3.90.14.00", "001", 40, "OR", LineKind::Travel},
    {L, "01", "001", "01", "031", "0001", "2013", "3.3.90.30.00", "001", 60, "OR", LineKind::Materials},
    {L, "01", "001", "01", "031", "0001", "2013", "3.3.90.39.00", "001", 150, "OR", LineKind::Services},
    {L, "01", "001", "01", "031", "0001", "2013", "4.4.90.52.00", "001", 40, "OR", LineKind::Equipment},
    {L, "01", "001", "01", "031", "0001", "2014", "3.1.90.11.00", "001", 280, "OR", LineKind::Payroll},
    {P, "09", "001", "09", "272", "0012", "2015", "3.1.90.01.00", "007", 600, "OR", LineKind::Pension},
    {P, "09", "001", "09", "272", "0012", "2015", "3.1.90.03.00", "007", 200, "OR", LineKind::Pension},
    {P, "09", "001", "09", "122", "0012", "2016", "3.1.90.11.00", "007", 100, "OR", LineKind::Payroll},
    {P, "09", "001", "09", "122", "0012", "2016", "3.3.90.39.00", "007", 60, "OR", LineKind::Services},
    {P, "09", "001", "09", "122", "0012", "2016", "3.3.90.30.00", "007", 20, "OR", LineKind::Materials},
};
// 55 rows, one per line above.
const int LinhaCount = int(sizeof Linhas / sizeof Linhas[0]);

// Each row holds E or P, a code present in Receitas, a Recursos code, an amount, the
// RevenueProfile whose weights monthWeights returns, a number, two flags and an AccountRole. No
// row starts with L. The single Convenio row uses resource 009, the same resource as the 1001
// works line in Linhas.
const RevenueTemplate ReceitasOrcamentarias[] = {
    {E, "1112.02.00.00", "001", 400, RevenueProfile::Iptu, 6, true, true, AccountRole::Movimento},
    {E, "1112.04.31.00", "001", 300, RevenueProfile::Flat, 1, false, false, AccountRole::Movimento},
    {E, "1112.08.00.00", "001", 150, RevenueProfile::Flat, 3, true, false, AccountRole::Movimento},
    {E, "1113.05.00.00", "001", 700, RevenueProfile::Flat, 8, true, true, AccountRole::Movimento},
    {E, "1121.17.00.00", "001", 50, RevenueProfile::Taxa, 4, true, false, AccountRole::Caixa},
    {E, "1325.01.00.00", "001", 100, RevenueProfile::Flat, 1, false, false, AccountRole::Aplicacao},
    {E, "1721.01.02.00", "001", 3000, RevenueProfile::Fpm, 3, false, false, AccountRole::Movimento},
    {E, "1721.01.05.00", "001", 50, RevenueProfile::Flat, 1, false, false, AccountRole::Movimento},
    {E, "1721.33.01.01", "006", 800, RevenueProfile::Flat, 1, false, false, AccountRole::Saude},
    {E, "1722.01.01.00", "001", 2200, RevenueProfile::Flat, 4, false, false, AccountRole::Movimento},
    {E, "1722.01.02.00", "001", 300, RevenueProfile::Ipva, 4, false, false, AccountRole::Movimento},
    {E, "1724.01.00.00", "003", 1700, RevenueProfile::Flat, 4, false, false, AccountRole::Fundeb},
    {E, "2421.99.00.00", "009", 250, RevenueProfile::Convenio, 1, false, false, AccountRole::Movimento},
    {P, "1219.29.01.00", "007", 4500, RevenueProfile::Flat, 1, false, false, AccountRole::Movimento},
    {P, "1219.29.07.00", "007", 4500, RevenueProfile::Flat, 1, false, false, AccountRole::Movimento},
    {P, "1325.02.00.00", "007", 1000, RevenueProfile::Flat, 1, false, false, AccountRole::Aplicacao},
};
// 16 rows, counted like the others.
const int ReceitaOrcamentariaCount = int(sizeof ReceitasOrcamentarias / sizeof ReceitasOrcamentarias[0]);
#undef E
#undef L
#undef P

// Each row holds three names, then a function code and name and a subfunction code and name. None
// of the 19 function codes here appears in Funcoes, so nameOf on Funcoes returns an empty string
// for them and the names are kept in the row.
const AreaTemplate Areas[] = {
    {"PROCURADORIA-GERAL DO MUNICÍPIO", "FUNDO ESPECIAL DA PROCURADORIA-GERAL DO MUNICÍPIO", "DEFESA JUDICIAL DO MUNICÍPIO",
     "02", "JUDICIÁRIA", "062", "DEFESA DO INTERESSE PÚBLICO NO PROCESSO JUDICIÁRIO"},
    {"DEFENSORIA PÚBLICA MUNICIPAL", "FUNDO MUNICIPAL DE ASSISTÊNCIA JURÍDICA", "ASSISTÊNCIA JURÍDICA", "03",
     "ESSENCIAL À JUSTIÇA", "092", "REPRESENTAÇÃO JUDICIAL E EXTRAJUDICIAL"},
    {"JUNTA DO SERVIÇO MILITAR", "FUNDO DA JUNTA DO SERVIÇO MILITAR", "SERVIÇO MILITAR", "05", "DEFESA NACIONAL", "153",
     "DEFESA TERRESTRE"},
    {"SECRETARIA MUNICIPAL DE SEGURANÇA E DEFESA CIVIL", "FUNDO MUNICIPAL DE DEFESA CIVIL", "DEFESA CIVIL", "06",
     "SEGURANÇA PÚBLICA", "182", "DEFESA CIVIL"},
    {"SECRETARIA MUNICIPAL DE RELAÇÕES INTERNACIONAIS", "FUNDO MUNICIPAL DE COOPERAÇÃO INTERNACIONAL",
     "COOPERAÇÃO INTERNACIONAL", "07", "RELAÇÕES EXTERIORES", "212", "COOPERAÇÃO INTERNACIONAL"},
    {"SECRETARIA MUNICIPAL DE TRABALHO E EMPREGO", "FUNDO MUNICIPAL DO TRABALHADOR", "TRABALHO E EMPREGO", "11",
     "TRABALHO", "334", "FOMENTO AO TRABALHO"},
    {"SECRETARIA MUNICIPAL DE CULTURA", "FUNDO MUNICIPAL DE CULTURA", "CULTURA", "13", "CULTURA", "392",
     "DIFUSÃO CULTURAL"},
    {"SECRETARIA MUNICIPAL DE DIREITOS HUMANOS E CIDADANIA", "FUNDO MUNICIPAL DOS DIREITOS DA CRIANÇA E DO ADOLESCENTE",
     "CIDADANIA", "14", "DIREITOS DA CIDADANIA", "422", "DIREITOS INDIVIDUAIS, COLETIVOS E DIFUSOS"},
    {"SECRETARIA MUNICIPAL DE HABITAÇÃO", "FUNDO MUNICIPAL DE HABITAÇÃO DE INTERESSE SOCIAL", "HABITAÇÃO", "16",
     "HABITAÇÃO", "482", "HABITAÇÃO URBANA"},
    {"SECRETARIA MUNICIPAL DE SANEAMENTO", "FUNDO MUNICIPAL DE SANEAMENTO BÁSICO", "SANEAMENTO", "17", "SANEAMENTO",
     "512", "SANEAMENTO BÁSICO URBANO"},
    {"SECRETARIA MUNICIPAL DE MEIO AMBIENTE", "FUNDO MUNICIPAL DE MEIO AMBIENTE", "MEIO AMBIENTE", "18",
     "GESTÃO AMBIENTAL", "541", "PRESERVAÇÃO E CONSERVAÇÃO AMBIENTAL"},
    {"SECRETARIA MUNICIPAL DE CIÊNCIA E TECNOLOGIA", "FUNDO MUNICIPAL DE INOVAÇÃO", "CIÊNCIA E TECNOLOGIA", "19",
     "CIÊNCIA E TECNOLOGIA", "572", "DESENVOLVIMENTO TECNOLÓGICO E ENGENHARIA"},
    {"SECRETARIA MUNICIPAL DE AGRICULTURA", "FUNDO MUNICIPAL DE DESENVOLVIMENTO RURAL", "AGRICULTURA", "20",
     "AGRICULTURA", "606", "EXTENSÃO RURAL"},
    {"SECRETARIA MUNICIPAL DE REGULARIZAÇÃO FUNDIÁRIA", "FUNDO MUNICIPAL DE REGULARIZAÇÃO FUNDIÁRIA",
     "REGULARIZAÇÃO FUNDIÁRIA", "21", "ORGANIZAÇÃO AGRÁRIA", "631", "REFORMA AGRÁRIA"},
    {"SECRETARIA MUNICIPAL DE INDÚSTRIA", "FUNDO MUNICIPAL DE DESENVOLVIMENTO INDUSTRIAL", "INDÚSTRIA", "22",
     "INDÚSTRIA", "661", "PROMOÇÃO INDUSTRIAL"},
    {"SECRETARIA MUNICIPAL DE TURISMO", "FUNDO MUNICIPAL DE TURISMO", "TURISMO", "23", "COMÉRCIO E SERVIÇOS", "695",
     "TURISMO"},
    {"SECRETARIA MUNICIPAL DE COMUNICAÇÃO", "FUNDO MUNICIPAL DE COMUNICAÇÃO COMUNITÁRIA", "COMUNICAÇÃO", "24",
     "COMUNICAÇÕES", "722", "TELECOMUNICAÇÕES"},
    {"SECRETARIA MUNICIPAL DE ILUMINAÇÃO PÚBLICA", "FUNDO MUNICIPAL DE ILUMINAÇÃO PÚBLICA", "ILUMINAÇÃO PÚBLICA", "25",
     "ENERGIA", "752", "ENERGIA ELÉTRICA"},
    {"SECRETARIA MUNICIPAL DE ESPORTES E LAZER", "FUNDO MUNICIPAL DE ESPORTES", "ESPORTES E LAZER", "27",
     "DESPORTO E LAZER", "812", "DESPORTO COMUNITÁRIO"},
};
// 19 here.
const int AreaCount = int(sizeof Areas / sizeof Areas[0]);

// Codes repeat: each row is filed under 1721.99 or 1722.99, so a code does not identify one
// grantor. The 1721.99 rows name federal ministries and the 1722.99 rows name state bodies, in
// line with the 1721 and 1722 groups of Receitas. Concedente is not a CodeName, so nameOf is not
// used on this table.
const Concedente Concedentes[] = {
    {"1721.99", "MINISTÉRIO DA SAÚDE"},
    {"1722.99", "SECRETARIA DE ESTADO DA SAÚDE"},
    {"1721.99", "MINISTÉRIO DA EDUCAÇÃO"},
    {"1722.99", "SECRETARIA DE ESTADO DA EDUCAÇÃO"},
    {"1721.99", "MINISTÉRIO DAS CIDADES"},
    {"1722.99", "SECRETARIA DE ESTADO DE OBRAS E SERVIÇOS PÚBLICOS"},
    {"1721.99", "MINISTÉRIO DA AGRICULTURA E PECUÁRIA"},
    {"1722.99", "SECRETARIA DE ESTADO DA AGRICULTURA"},
    {"1721.99", "MINISTÉRIO DO DESENVOLVIMENTO E ASSISTÊNCIA SOCIAL"},
    {"1722.99", "SECRETARIA DE ESTADO DA ASSISTÊNCIA E DO DESENVOLVIMENTO SOCIAL"},
    {"1721.99", "MINISTÉRIO DO ESPORTE"},
    {"1722.99", "SECRETARIA DE ESTADO DA JUVENTUDE, CULTURA, ESPORTE E LAZER"},
    {"1721.99", "MINISTÉRIO DA CULTURA"},
    {"1722.99", "SECRETARIA DE ESTADO DO DESENVOLVIMENTO AMBIENTAL"},
    {"1721.99", "MINISTÉRIO DO MEIO AMBIENTE E MUDANÇA DO CLIMA"},
    {"1722.99", "DEPARTAMENTO ESTADUAL DE ESTRADAS DE RODAGEM E TRANSPORTES"},
    {"1721.99", "MINISTÉRIO DA INTEGRAÇÃO E DO DESENVOLVIMENTO REGIONAL"},
    {"1722.99", "SECRETARIA DE ESTADO DA SEGURANÇA, DEFESA E CIDADANIA"},
    {"1721.99", "MINISTÉRIO DOS TRANSPORTES"},
    {"1721.99", "MINISTÉRIO DA JUSTIÇA E SEGURANÇA PÚBLICA"},
    {"1721.99", "MINISTÉRIO DO TURISMO"},
    {"1721.99", "MINISTÉRIO DA CIÊNCIA, TECNOLOGIA E INOVAÇÃO"},
};
// 22 rows.
const int ConcedenteCount = int(sizeof Concedentes / sizeof Concedentes[0]);

// Returns a pointer to one of six function-local static arrays, so it stays valid after the call;
// readers must take exactly twelve entries. Each table sums to 100: the flat one, for example, has
// eight 8s and four 9s (64 + 36).
const int *monthWeights(RevenueProfile profile)
{
    static const int flat[12] = {8, 8, 8, 8, 8, 8, 9, 9, 8, 9, 8, 9};
    // Puts 40 of the 100 on the third entry and 20 on the fourth; iptu and the others below also
    // add up to 100.
    static const int iptu[12] = {2, 5, 40, 20, 10, 6, 4, 3, 3, 3, 2, 2};
    static const int ipva[12] = {30, 25, 20, 5, 3, 3, 3, 3, 2, 2, 2, 2};
    static const int fpm[12] = {9, 10, 7, 9, 8, 9, 7, 7, 7, 8, 8, 11};
    static const int taxa[12] = {30, 25, 15, 5, 5, 4, 4, 3, 3, 2, 2, 2};
    // All of its 100 is split evenly over the fifth and tenth entries; the rest are 0.
    static const int convenio[12] = {0, 0, 0, 0, 50, 0, 0, 0, 0, 50, 0, 0};
    // Flat breaks out of the switch, and any other value outside the cases listed reaches the same
    // return, so every input gets a table.
    switch (profile) {
    case RevenueProfile::Iptu: return iptu;
    case RevenueProfile::Ipva: return ipva;
    case RevenueProfile::Fpm: return fpm;
    case RevenueProfile::Taxa: return taxa;
    case RevenueProfile::Convenio: return convenio;
    case RevenueProfile::Flat: break;
    }
    return flat;
}

// 30 given names, upper case, with the accented letters stored as UTF-8 bytes in the literals;
// with the 33 surnames below they give 990 distinct first-name and surname pairs.
const char *const Nomes[] = {
    "JOSÉ", "MARIA", "JOÃO", "ANA", "ANTÔNIO", "FRANCISCA", "CARLOS", "PAULO", "LUCAS", "JULIANA",
    "MÁRCIA", "FERNANDO", "RAIMUNDO", "SEBASTIÃO", "LUIZ", "PEDRO", "ADRIANA", "SANDRA", "CLÁUDIO", "VALDIR",
    "ROSÂNGELA", "EDILSON", "GERSON", "IVONE", "MARCELO", "PATRÍCIA", "RODRIGO", "TATIANE", "WELLINGTON", "CLEUSA",
};
const int NomeCount = int(sizeof Nomes / sizeof Nomes[0]);

const char *const Sobrenomes[] = {
    "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
    "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ARAÚJO", "MELO", "BARBOSA", "CARDOSO", "ROCHA", "DIAS",
    "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS", "CAVALCANTE", "MONTEIRO",
    "CONCEIÇÃO", "VIEIRA", "BRAGA",
};
const int SobrenomeCount = int(sizeof Sobrenomes / sizeof Sobrenomes[0]);

// 19 trade words.
const char *const Ramos[] = {
    "COMERCIAL", "DISTRIBUIDORA", "CONSTRUTORA", "AUTO POSTO", "PAPELARIA", "SUPERMERCADO", "DROGARIA",
    "INFORMÁTICA", "MADEIREIRA", "TRANSPORTES", "ENGENHARIA", "CLÍNICA MÉDICA", "LABORATÓRIO", "GRÁFICA",
    "AUTO PEÇAS", "MATERIAIS DE CONSTRUÇÃO", "SERVIÇOS GERAIS", "LOCADORA DE VEÍCULOS", "ALIMENTOS",
};
const int RamoCount = int(sizeof Ramos / sizeof Ramos[0]);

// 7 legal-form suffixes.
const char *const Sufixos[] = {"LTDA", "LTDA - ME", "EIRELI", "S/A", "& CIA LTDA", "ME", "EPP"};
const int SufixoCount = int(sizeof Sufixos / sizeof Sufixos[0]);

// 15 street names.
const char *const Logradouros[] = {
    "RUA DAS ACÁCIAS", "AVENIDA BRASIL", "RUA DOM PEDRO II", "AVENIDA SETE DE SETEMBRO",
    "RUA JOSÉ DE ALENCAR", "TRAVESSA DAS FLORES", "RUA RIO BRANCO", "AVENIDA GOVERNADOR JORGE TEIXEIRA DE OLIVEIRA",
    "RUA MARECHAL DEODORO", "ESTRADA DO AEROPORTO", "RUA TIRADENTES", "AVENIDA CASTELO BRANCO",
    "RUA DOS SERINGUEIROS", "AVENIDA DAS NAÇÕES", "RUA PRINCESA ISABEL",
};
const int LogradouroCount = int(sizeof Logradouros / sizeof Logradouros[0]);

// 8 town names.
const char *const Municipios[] = {
    "RIO DOURADO", "BOA VENTURA", "VALE DO SOL", "SERRA ALTA", "NOVA ITAPUÃ", "PORTO JARI", "LAGO VERDE",
    "SANTA ALBA",
};
const int MunicipioCount = int(sizeof Municipios / sizeof Municipios[0]);

// Each row holds a city, its two-letter state and two numbers, the first never larger than the
// second. The SÃO PAULO row's numbers have four digits where every other row has five.
const City Cidades[] = {
    {"PORTO VELHO", "RO", 76800, 76834}, {"JI-PARANÁ", "RO", 76900, 76914}, {"ARIQUEMES", "RO", 76870, 76879},
    {"CACOAL", "RO", 76960, 76969},      {"VILHENA", "RO", 76980, 76989},   {"ROLIM DE MOURA", "RO", 76940, 76944},
    {"CUIABÁ", "MT", 78000, 78109},      {"MANAUS", "AM", 69000, 69099},    {"SÃO PAULO", "SP", 1000, 5999},
    {"CURITIBA", "PR", 80000, 82999},
};
const int CidadeCount = int(sizeof Cidades / sizeof Cidades[0]);

// Compares code with each entry's code read as Latin-1, which works because the codes hold only
// digits and dots. It returns the first match, decoded from UTF-8 so accented names come out
// right, and an empty QString when nothing matches or count is 0.
QString nameOf(const CodeName *list, int count, const QString &code)
{
    // A linear scan, count comparisons at most; with duplicate codes, the row that comes first
    // wins.
    for (int i = 0; i < count; ++i)
        if (code == QLatin1String(list[i].code))
            return QString::fromUtf8(list[i].name);
    // No table here has an empty name, so an empty result always means the code is unknown.
    return QString();
}

QString naturezaName(const QString &catec)
{
    return nameOf(Naturezas, NaturezaCount, catec);
}

// Exact match only: "1722.01.01.00" gives COTA-PARTE DO ICMS, while "1722.01" gives an empty
// string.
QString receitaName(const QString &codre)
{
    return nameOf(Receitas, ReceitaCount, codre);
}

} // namespace sigap::demo
