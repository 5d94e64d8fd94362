/*
 * Builds a modal picker that lists every entity of TABEMPRESA by name. The constructor fills it
 * once from a single query. Each row goes straight into a two-column table widget, the code first
 * and then the trimmed name. empresa and nome later read the current row's cells, so a caller
 * reads them after exec returns. OK and a double click on a cell accept; Cancela rejects.
 */
#include "reports/ui/frmpesquisaempresa.h"

#include "data/database.h"
#include "reports/ui/acceptonenter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sigap {

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(Database &db, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Entidades"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    gridpesquisa = new QTableWidget(0, 2, this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setHorizontalHeaderLabels({QStringLiteral("ENTIDADE"), QStringLiteral("NOME")});
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->verticalHeader()->setDefaultSectionSize(20);
    gridpesquisa->setColumnWidth(0, 70);
    gridpesquisa->setColumnWidth(1, 265);
    gridpesquisa->horizontalHeader()->setStretchLastSection(true);
    // Titles and indicator column dark teal; rows in two light tints (the first, third...
    // record on the first), the current one amber.
    gridpesquisa->setStyleSheet(QStringLiteral(
        "QTableWidget { background: rgb(239,239,230); alternate-background-color: rgb(247,247,239); color: black;"
        " selection-background-color: rgb(247,222,156); selection-color: black; }"
        "QHeaderView::section { background: rgb(51,98,115); color: white; border: 0; padding: 2px; }"));
    // Alternation must be on for the style sheet's alternate-background-color to apply. These
    // colours match kLinhaImpar, kLinhaPar and kCelulaAtual from gradecores.h.
    gridpesquisa->setAlternatingRowColors(true);

    // Read only once, here, so the list does not refresh while the window is open. Ordering by
    // NOME makes the rows alphabetical by name, not by code.
    const QList<QVariantMap> rows = db.rows(QStringLiteral("select EMPRESA, NOME from TABEMPRESA order by NOME"));
    gridpesquisa->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        gridpesquisa->setItem(i, 0, new QTableWidgetItem(rows[i].value(QStringLiteral("EMPRESA")).toString()));
        // Only the name is trimmed; the code is shown and returned exactly as stored.
        gridpesquisa->setItem(i, 1, new QTableWidgetItem(rows[i].value(QStringLiteral("NOME")).toString().trimmed()));
    }
    // Making row 0 current lets an immediate OK return the first entity. On an empty table
    // currentRow stays -1, and both getters return empty strings.
    if (!rows.isEmpty())
        gridpesquisa->selectRow(0);
    connect(gridpesquisa, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    acceptOnEnter(gridpesquisa, this);

    btnok = new QPushButton(QStringLiteral("&Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancela = new QPushButton(QStringLiteral("&Cancela"), this);
    btncancela->setObjectName(QStringLiteral("btncancela"));
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancela, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(btncancela);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridpesquisa);
    layout->addLayout(buttons);
    resize(420, 360);
}

QString TFrmPesquisaEmpresa::empresa() const
{
    const int row = gridpesquisa->currentRow();
    // The constructor gave every row both items, so item() is non-null whenever row is
    // non-negative.
    return row < 0 ? QString() : gridpesquisa->item(row, 0)->text();
}

QString TFrmPesquisaEmpresa::nome() const
{
    const int row = gridpesquisa->currentRow();
    return row < 0 ? QString() : gridpesquisa->item(row, 1)->text();
}

} // namespace sigap
