// State of a generation run, read and written by the run, the generators and the writer.
#pragma once

#include <QString>

namespace sigap {

struct RunState
{
    QString Entidade;     // "00" for all entities, otherwise the entity code (two characters)
    QString Mes;          // "01".."12"
    QString Exercicio;    // CADCLI.MEXER
    QString UltimoDia;    // ULTIMO_DIA_MES(Mes, Exercicio)
    QString PastaDestino; // output folder as chosen (ends with a separator)
    int Cancelado = 0;    // 1 once the user cancelled
    bool ErroNoArquivo = false;
    bool ErroNaGeracao = false;
    int RegistrosGravados = 0; // records the writer wrote in its last call
    QString ArquivoAtual;      // list name of the file in progress

    bool cancelled() const { return Cancelado == 1; }
};

} // namespace sigap
