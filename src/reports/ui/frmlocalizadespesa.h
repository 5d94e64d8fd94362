// "Localizar...": picks a budget unit (mode 3) or an economic category (mode 13) from the
// database, by a partly typed code or by words of the name.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace sigap {

class Database;
class Messages;

// Rows of a query with its columns in the query's order; read-only.
class LocalizaModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setResult(const QStringList &columns, const QVector<QVector<QVariant>> &rows);
    void clear();
    void sortBy(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int indexOf(const QString &column) const; // first column of that name (any case); -1 when absent
    QVariant value(int row, const QString &column) const;
    QVariantMap rowMap(int row) const;

private:
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
};

class TFrmLocalizadespesa : public QDialog
{
    Q_OBJECT
public:
    TFrmLocalizadespesa(Database &db, Messages &messages, QWidget *parent = nullptr);

    int Tag = 0; // 3 budget unit, 13 economic category

    // Set by the caller before showing: the code box's mask (as "999999;1;_"), the initial
    // query, and a filter that every row shown must pass (kept for every later search).
    void setMascara(const QString &mascara);
    void setConsulta(const QString &sql);
    std::function<bool(const QVariantMap &row)> filtro;

    // The current row's column (any case); a null value when the list is empty.
    QVariant valor(const QString &column) const;
    bool vazio() const;

    // Handlers.
    void FormActivate();
    void editcodigoKeyUp();
    void EditnomeKeyUp();
    void gridpesquisaTitleClick(int column);
    void BtnPrimeiroClick();
    void BtnAnteriorClick();
    void BtnProximoClick();
    void BtnUltimoClick();

    QLineEdit *editcodigo = nullptr;
    QLineEdit *Editnome = nullptr;
    QTableView *gridpesquisa = nullptr;
    QPushButton *BtnPrimeiro = nullptr, *BtnAnterior = nullptr, *BtnProximo = nullptr, *BtnUltimo = nullptr;
    QPushButton *BtnOk = nullptr, *BtnCancela = nullptr;

    LocalizaModel *cdsLocaliza = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abre(const QString &sql, const QVariantMap &params);
    void vaiPara(int row);
    int atual() const;

    Database &m_db;
    Messages &m_messages;
    QString m_consulta;
    bool m_ativado = false;
};

// The Qt input mask for a mask written as "999999;1;_" (digits optional, blanks "_").
QString mascaraQt(const QString &mascara);

} // namespace sigap
