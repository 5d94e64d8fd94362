// Options shared by the trial balance commands: period, kind, entity and the same-code answer.
#pragma once

#include "balance/balanceworkspace.h"
#include "cli/clisupport.h"

namespace sigap {
class Database;
}

namespace sigap::cli {

struct BalanceOptions
{
    BalanceSelection sel;
    bool mesmoCodigo = false;
};

// Checks --periodo, --tipo, --entidade and --mesmo-codigo. On a refusal returns false with
// the Portuguese message in *error (the isolated kind without an entity gets the window's
// "Especifique a Entidade Contabil!").
bool balanceOptions(const ParsedOptions &options, BalanceOptions *out, QString *error);

// --mesmo-codigo: the isolated trial balance covers every entity with the entity's AUDESP
// code. Reads that code; an entity without one refuses the command: false, with the
// Portuguese message in *error.
bool applySameCode(Database &db, BalanceOptions &options, QString *error);

// Help lines of the four options.
extern const char *const kBalanceOptionsHelp;

} // namespace sigap::cli
