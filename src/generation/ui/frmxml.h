// The generation window "Gerador de Arquivos XML para o SIGAP": entity, month, folder and
// groups of files; drives a GenerationRun and shows its files, progress and cancel.
#pragma once

#include "generation/run.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace sigap {

class Database;
class Messages;

class TFrmXML : public QWidget, private RunObserver
{
    Q_OBJECT
public:
    TFrmXML(Database &db, Messages &messages, QWidget *parent = nullptr);
    ~TFrmXML() override;

    // Fills the entity and month lists and sets the groups (when the window is shown).
    void FormShow();

    void gerarClick();   // "&Gerar"
    void FecharClick();  // "Fecha&r" / "Cancela&r"
    void sbClick();      // folder button

    bool isRunning() const { return m_inExecute; }
    GenerationRun &run() { return m_run; }

    // The folder dialog OP exists while sbClick() shows it.
    QPointer<QFileDialog> OP;

    // Controls (objectName = the name).
    QLabel *RzPanel1 = nullptr;
    QComboBox *cbent = nullptr;
    QComboBox *CbMes = nullptr;
    QLineEdit *edtLocal = nullptr;
    QToolButton *sb = nullptr;
    QGroupBox *box = nullptr;
    QCheckBox *boxItems[4] = {};
    QProgressBar *p1 = nullptr;
    QProgressBar *p2 = nullptr;
    QTreeWidget *lstArqs = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QPushButton *gerar = nullptr;
    QPushButton *Fechar = nullptr;

Q_SIGNALS:
    // The main window's buttons follow the run: locked while it runs.
    void runLockChanged(bool locked);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // RunObserver
    void runLocked(bool locked) override;
    void fileStarted(int row, const FileRow &file) override;
    void fileProgress(int done, int total) override;
    void fileFinished(int row, const FileRow &file) override;
    void overallProgress(int done, int total) override;
    void processEvents() override;

    void pumpEvents();        // now
    void flushFileProgress(); // the file's bar follows the run at the pace the screen is refreshed
    void setFecharCaption(bool running);

    Database &m_db;
    Messages &m_messages;
    GenerationRun m_run;
    bool m_inExecute = false;
    bool m_cursorSet = false;
    int m_fileDone = 0, m_fileTotal = 0;
    bool m_fileProgressPending = false;
    bool m_pumpNow = false;
    QElapsedTimer m_pump;
    QElapsedTimer m_barMoved; // when the file's bar last moved
};

} // namespace sigap
