// "Verificar o Mês": every check of the month at once, read-only, in a grid coloured by
// situation; a double click opens the window where a finding is corrected.
#pragma once

#include "generation/verificacao.h"
#include "reports/report.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace sigap {

class Database;
class Messages;
class TfrmAguardeVista;

class TFrmVerificarMes : public QWidget, private VerificationObserver
{
    Q_OBJECT
public:
    TFrmVerificarMes(Database &db, Messages &messages, QWidget *parent = nullptr);
    ~TFrmVerificarMes() override;

    // Fills the entity list (when the window is shown).
    void FormShow();

    void btnVerificarClick(); // "&Verificar"; "Cancela&r" while the checks run
    void btnImprimirClick();  // preview of the verification's report
    void FecharClick();
    // Opens where the finding of a row is corrected.
    void grdVerificacoesDblClick(int row);

    bool isRunning() const { return m_running; }
    const MonthVerification &resultado() const { return m_result; }

    // The windows this one opens; replaceable in tests. By default: the report preview, the
    // remaining-payables window, the trial balance window on the month checked.
    std::function<void(const report::Document &)> presentReport;
    std::function<void()> abrirRestos;
    std::function<void(int mes, const QString &entidade)> abrirBalancete;

    // Controls (objectName = the name).
    QLabel *RzPanel1 = nullptr;
    QComboBox *cbent = nullptr;
    QComboBox *CbMes = nullptr;
    QPushButton *btnVerificar = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *Fechar = nullptr;
    QTableWidget *grdVerificacoes = nullptr;
    QLabel *lblConclusao = nullptr;

    // The wait window while the checks run (null otherwise).
    TfrmAguardeVista *aguarde() const { return m_wait.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // VerificationObserver
    void progress(int done, int total, const QString &what) override;
    void processEvents() override;

    void showResult();
    void setRunning(bool running);

    Database &m_db;
    Messages &m_messages;
    MonthVerification m_result;
    std::unique_ptr<MonthVerifier> m_verifier;
    std::unique_ptr<TfrmAguardeVista> m_wait;
    bool m_running = false;
};

} // namespace sigap
