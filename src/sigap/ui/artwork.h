// The desktop's pictures, drawn in code: button and status icons, the product banner and
// the backgrounds of the wait windows.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace sigap::art {

// The program's colours.
inline const QColor kTeal(0x00, 0x67, 0x6b);
inline const QColor kTealDark(0x00, 0x47, 0x4a);
inline const QColor kTealLight(0x4f, 0xa9, 0xa6);

enum class Pic {
    App,           // window icon
    Generate,      // "Gerar Arquivos", "&Gerar"
    Log,           // "Último Log de Erros"
    Councillors,   // "Subsídios Vereadores"
    TrialBalance,  // "Balanc.de Verificação"
    Entity,        // "Config. da Entidade"
    BudgetUnit,    // "Unid. Orçamentária"
    Payables,      // "Restos à Pagar"
    Annex,         // "Anexos do TCE/RO"
    Exit,          // the exit button of the header band
    Folder,        // the folder button of the generation window
    Close,         // "Fecha&r"
    Cancel,        // "Cancela&r"
    Hourglass,     // wait windows
    Print,         // report preview: print
    Pdf,           // report preview: save as PDF
    // File-list states.
    StatusSuccess,   // "Arquivo Gerado com Sucesso"
    StatusErrors,    // "Arquivo Criado com Erros"
    StatusFilling,   // "Arquivo sendo Preenchido"
    StatusNoRecords, // "Arquivo sem Registros"
    StatusNotGenerated, // "Arquivo não Gerado"
};

QPixmap pixmap(Pic pic, int size);
QIcon icon(Pic pic);

// The product picture of the main window's header band.
QPixmap banner(const QSize &size);
// Background of a wait window.
QPixmap waitBackground(const QSize &size);

} // namespace sigap::art
