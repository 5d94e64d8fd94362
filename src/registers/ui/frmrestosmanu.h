// "Manutenção de Restos a Pagar...": the remaining payables with their classification of
// origin; red marks on what is missing or invalid; each corrected row is saved at once.
#pragma once

#include "registers/restospagar.h"
#include "reports/report.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace sigap {

class Database;
class Messages;

// The list as the grid shows it, with the row being edited held apart until it is posted.
class RestosModel : public QAbstractTableModel
{
public:
    struct Coluna
    {
        QString titulo;
        QString campo;
        int largura; // 0: default
        bool editavel;
    };
    static const QVector<Coluna> &colunas();

    explicit RestosModel(RestosPagar &restos, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row's values as shown (the edit buffer for the row being edited).
    const RestoPagar &linha(int row) const;

    bool editando() const { return m_editRow >= 0; }
    int linhaEditada() const { return m_editRow; }
    // Puts the row in edit (when it is not already) and sets one column.
    void editar(int row, CampoResto campo, const QString &value);
    // Validates and saves the row being edited; false keeps it in edit.
    bool post();
    void cancelaEdicao();
    void recarrega(); // after the list changed as a whole

private:
    RestosPagar &m_restos;
    int m_editRow = -1;
    RestoPagar m_edit;
};

class TfrmrestosManu : public QDialog
{
    Q_OBJECT
public:
    TfrmrestosManu(Database &db, Messages &messages, QWidget *parent = nullptr);
    ~TfrmrestosManu() override;

    // How the corrections report is shown (the preview; replaceable in tests).
    std::function<void(const report::Document &)> presentReport;
    // How a search window is run (exec; replaceable in tests): returns true on OK.
    std::function<bool(class TFrmLocalizadespesa &)> executaPesquisa;

    RestosPagar &restos() { return m_restos; }
    RestosModel *model() const { return m_model; }

    // Handlers.
    void FormShow();
    void DBGrid1KeyDown(int key);
    void DBGrid1TitleClick(int column);
    void BtnImprimirClick(); // "&Confirmar"
    void btncancelClick();
    void BitBtn1Click();      // "Corrigir p/ 99"
    void btnimprimeClick();   // "&Imprimir"

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *btnimprime = nullptr, *btnimprimir = nullptr, *btncancel = nullptr;
    QLabel *lblEmpenho = nullptr, *lblFornecedor = nullptr, *lblValor = nullptr;
    QPlainTextEdit *memHistorico = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void atualizaDetalhe();
    void pesquisa(int modo);
    int linhaAtual() const;
    void vaiPara(int row);

    Database &m_db;
    Messages &m_messages;
    RestosPagar m_restos;
    RestosModel *m_model = nullptr;
    bool m_voltando = false;
};

} // namespace sigap
