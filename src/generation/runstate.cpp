/*
 * Checks a run's period before storing it, and turns the stored month and exercise back into the
 * texts the statements use.
 */
#include "generation/runstate.h"

#include "sigap/valuehelpers.h"

namespace sigap {

bool RunState::setPeriodo(const QString &mes, const QString &exercicio)
{
    if (ULTIMO_DIA_MES(mes, exercicio).isEmpty())
        return false;
    Mes = mes.toInt();
    Exercicio = exercicio.trimmed().toInt();
    return true;
}

// Month 3 gives "03": two places, zero padded.
QString RunState::mesTexto() const { return QStringLiteral("%1").arg(Mes, 2, 10, QLatin1Char('0')); }

QString RunState::exercicioTexto() const { return QString::number(Exercicio); }

} // namespace sigap
