// The trial balance window: choose period, kind and entity; recompute; review the accounts
// with inverted balances in red; read the inconsistencies; print.
#pragma once

#include "balance/balanceworkspace.h"
#include "reports/report.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace sigap {

class Database;
class Messages;
class AguardeIndicator;

// The rows shown in the grid, painted as the accountants know them.
class BalanceteModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    enum Column { Conta, Ug, Tp, Titco, Gr, SaldoInicial, Debit, Credi, SaldoFinal, Dc, Cc, ColumnCount };

    void setRows(QList<DisplayRow> rows);
    const QList<DisplayRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<DisplayRow> m_rows;
};

class TfrmBalanceteAUDESP : public QDialog
{
    Q_OBJECT
public:
    TfrmBalanceteAUDESP(Database &db, Messages &messages, QWidget *parent = nullptr);
    ~TfrmBalanceteAUDESP() override;

    // An isolated trial balance covers every entity with the same AUDESP code.
    bool TODAS_MESMO_COD = false;
    int COD_AUDESP_ENTIDADE = 0;
    // "Visualizar" is being run by the recalculation.
    bool RECALCULANDO = false;

    // Handlers.
    void FormShow();
    void RzMesChange();
    void COMBOTIPOChange();
    void editempresaExit2();
    void btnconsultaPreClick2();
    void btnrecalcularClick();
    void btnvisualizarClick();
    void btnerrosClick();
    void btnloccontaClick();
    void DBGrid1DblClick();
    void BitBtn3Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void btncancelClick();

    // Whether the trial balance is loaded in the grid (the dataset is open).
    bool carregado() const { return m_loaded; }
    const BalanceTotals &totais() const { return m_totals; }
    BalanceteModel *model() const { return m_model; }
    // The "Calculando..." wait window of the computation and the checks.
    AguardeIndicator *aguarde() const { return m_busy.get(); }

    // Questions with buttons of their own and the windows this one opens; replaceable in
    // tests. Same-code question: 1 "Para as Entidades do Mesmo Cód.Audesp", 0 "Apenas da
    // Entidade Selecionada", -1 closed without an answer.
    std::function<int()> askSameCode;
    // Opening or loaded closing: 0 "Abertura", -1 "XML", anything else "Cancelar".
    std::function<int()> askOpening;
    // The entity search: true on OK, with its entity code and name.
    std::function<bool(QString *empresa, QString *nome)> pesquisaEmpresa;
    // Screen preview of a printed report (returns when it is closed).
    std::function<void(const report::Document &)> presentReport;

    // Prints the ledger of an account from a date to a date (the ledger window by default).
    struct RazaoRequest
    {
        QString entidade;
        QString conta;
        QDate de;
        QDate ate;
    };
    std::function<void(const RazaoRequest &)> abrirRazao;

    // Controls (objectName = the name).
    QLabel *Label4 = nullptr;
    QFrame *RzPanel3 = nullptr;
    QComboBox *RzMes = nullptr;
    QComboBox *COMBOTIPO = nullptr;
    QGroupBox *PAINELEMPRESA = nullptr;
    QLineEdit *editempresa = nullptr;
    QToolButton *btnconsultaPre = nullptr;
    QLabel *LABELEMPRESA = nullptr;
    QPushButton *btnvisualizar = nullptr;
    QPushButton *btnrecalcular = nullptr;
    QPushButton *btnerros = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *btnlocconta = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *DBText1 = nullptr, *DBText2 = nullptr, *DBText3 = nullptr, *DBText4 = nullptr; // totals
    QLabel *Label2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *btncancel = nullptr;
    QFrame *Perros = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    QWidget *buildSelection();
    QWidget *buildButtons();
    QWidget *buildBottom();
    void buildPerros();
    void placePerros();
    // The three checks of period, kind and entity; false (with the message) when one fails.
    bool selectionComplete();
    void sameCodeQuestion();
    BalanceSelection selection() const;
    bool INCONSISTENCIAS();
    void showPerros();
    void setTotals();
    QString kindText() const;
    QString periodText() const;
    void run(const std::function<void()> &handler);

    Database &m_db;
    Messages &m_messages;
    BalanceWorkspace m_ws;
    std::unique_ptr<AguardeIndicator> m_busy;
    BalanceteModel *m_model = nullptr;
    bool m_loaded = false;
    bool m_shown = false;
    int m_displayMes = 0;
    BalanceTotals m_totals;
    bool m_checkingEntity = false; // editempresaExit2 in progress
};

} // namespace sigap
