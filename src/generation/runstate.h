// State of a generation run, read and written by the run, the generators and the writer.
#pragma once

#include <QDate>
#include <QString>

namespace sigap {

class StagingFolder;

struct RunState
{
    QString Entidade;     // "00" for all entities, otherwise the entity code (at least two digits)
    int Mes = 0;          // 1..12
    int Exercicio = 0;    // CADCLI.MEXER
    QString PastaDestino; // output folder as chosen (ends with a separator)
    // Where a run's writer puts its files until the run is complete; null: straight into
    // PastaDestino.
    StagingFolder *staging = nullptr;
    int Cancelado = 0;    // 1 once the user cancelled
    bool ErroNoArquivo = false;
    bool ErroNaGeracao = false;
    QString ArquivoAtual; // list name of the file in progress

    bool cancelled() const { return Cancelado == 1; }
    bool todasEntidades() const { return Entidade == QLatin1String("00"); }

    // Sets Mes and Exercicio from the month as chosen ("01".."12") and the
    // exercise; false, with nothing changed, for any other month. Throws ValueError for an
    // exercise that is not a year.
    bool setPeriodo(const QString &mes, const QString &exercicio);
    // The month and the exercise as the statements are given them: "03", "2009".
    QString mesTexto() const;
    QString exercicioTexto() const;
    // The month's first and last days.
    QDate primeiroDia() const { return QDate(Exercicio, Mes, 1); }
    QDate UltimoDia() const { return primeiroDia().addMonths(1).addDays(-1); }
};

} // namespace sigap
