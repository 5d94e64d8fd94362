// "Comparar Gerações": two output folders, what changed file by file; a double click shows
// the records of a file found in one folder only.
#pragma once

#include "generation/comparacao.h"
#include "reports/report.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace sigap {

class Messages;
class TfrmAguardeVista;

// The records of one file found in one folder only ("-" previous, "+" new).
class TFrmRegistrosDiferentes : public QDialog
{
    Q_OBJECT
public:
    // At most this many records are listed; the window says how many more there are.
    static constexpr int kMaxListed = 20000;

    TFrmRegistrosDiferentes(const FileComparison &file, GenerationComparison &comparison, QWidget *parent = nullptr);

    QTableWidget *grdRegistros = nullptr;
    QLabel *lblResumo = nullptr;
};

class TFrmCompararGeracoes : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmCompararGeracoes(Messages &messages, QWidget *parent = nullptr);
    ~TFrmCompararGeracoes() override;

    void btnCompararClick(); // "&Comparar"; "Cancela&r" while the folders are read
    void btnImprimirClick();
    void FecharClick();
    void sbAnteriorClick();
    void sbNovaClick();
    void grdArquivosDblClick(int row);

    bool isRunning() const { return m_running; }
    const QList<FileComparison> &resultado() const { return m_result; }

    // Replaceable in tests: the folder dialog (returns the folder, empty when cancelled),
    // the report preview and the window of a file's differing records.
    std::function<QString(const QString &title, const QString &current)> escolherPasta;
    std::function<void(const report::Document &)> presentReport;
    std::function<void(TFrmRegistrosDiferentes &)> mostrarRegistros;

    QLabel *RzPanel1 = nullptr;
    QLineEdit *edtAnterior = nullptr;
    QToolButton *sbAnterior = nullptr;
    QLineEdit *edtNova = nullptr;
    QToolButton *sbNova = nullptr;
    QPushButton *btnComparar = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *Fechar = nullptr;
    QTableWidget *grdArquivos = nullptr;
    QLabel *lblConclusao = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRunning(bool running);
    void showResult();

    Messages &m_messages;
    std::unique_ptr<GenerationComparison> m_comparison;
    std::unique_ptr<TfrmAguardeVista> m_wait;
    QList<FileComparison> m_result;
    QString m_anterior, m_nova; // the folders the result was compared from
    bool m_running = false;
};

} // namespace sigap
