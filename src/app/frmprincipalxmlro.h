// The main window: side bar of buttons, header band with the exit button, the area of the
// child windows (one at a time) and the status bar.
#pragma once

#include "registers/vereadores.h"
#include "reports/report.h"

#include <QFrame>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolButton;

namespace sigap {

class Database;
class GroupBar;
class Messages;
class TfrmBalanceteAUDESP;

// The scrolling text of the first status pane.
class MarqueeLabel : public QFrame
{
    Q_OBJECT
public:
    MarqueeLabel(const QString &text, int stepMs, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    int offset() const { return m_offset; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_text;
    int m_offset = 0;
    bool m_placed = false;
    QTimer *m_timer = nullptr;
};

class TFrmPrincipalXMLRO : public QMainWindow
{
    Q_OBJECT
public:
    // programFolder: the executable's folder (where PLUVENA8.exe and DANUVE8.exe are looked for).
    TFrmPrincipalXMLRO(Database &db, Messages &messages, const QString &programFolder,
                       QWidget *parent = nullptr);
    ~TFrmPrincipalXMLRO() override;

    // The program's version, major.minor.release.build.
    static QString version();

    // Connects, creates the councillors' register when missing and fills the status panes.
    // On a connection failure shows its message and returns false: the program must end.
    bool FormShow();

    // Closes and frees the current child window, then shows child maximised in its place.
    // When the current child refuses to close (a run in progress or still unwinding), child
    // is freed instead and false is returned: the caller must not use it any more.
    bool openChild(QWidget *child);
    QWidget *activeChild() const;
    QMdiArea *mdiArea() const { return m_mdi; }

    // The councillors' subsidies register loaded at start-up.
    VereadorRegister &vereadores() { return m_vereadores; }

    // Disables or enables the side bar's buttons and the exit button while a generation run is in progress.
    void setRunLocked(bool locked);
    bool isRunLocked() const { return m_runLocked; }
    // Cancels the generation run in progress, if any, as its "Cancelar" does.
    void cancelRun();

    // Button handlers.
    void SBGerarClick();
    void SBVereadorClick();
    void SbEntClick();
    void sbUnidClick();
    void sblogClick();
    void sbbalanceteClick();
    void sbanexoClick();
    void SPFECHARClick();
    void spRestosClick();
    void sbVerificarClick();
    void sbCompararClick();
    // Opens the manual at the chapter of the window in use (the child window with the focus,
    // or the current child window, or the main window itself).
    void btnAjudaClick();

    // The annex program this window started (0 when none).
    qint64 annexProcessId() const { return m_annexPid; }

    // How a laid-out report is shown (the screen preview; replaceable in tests).
    std::function<void(const report::Document &)> presentReport;
    // Called with the trial balance window before it is shown (tests drive it from here).
    std::function<void(TfrmBalanceteAUDESP &)> prepareTrialBalance;

    // Buttons and panes (objectName = the name).
    GroupBar *RzGroupBar1 = nullptr;
    QToolButton *SBGerar = nullptr, *sblog = nullptr, *SBVereador = nullptr, *sbbalancete = nullptr;
    QToolButton *sbVerificar = nullptr, *sbComparar = nullptr;
    QToolButton *SbEnt = nullptr, *sbUnid = nullptr, *spRestos = nullptr, *sbanexo = nullptr;
    QToolButton *SPFECHAR = nullptr, *btnAjuda = nullptr;
    MarqueeLabel *RzMarqueeStatus1 = nullptr;
    QLabel *RzClockStatus1 = nullptr, *Exerc = nullptr, *CLI = nullptr, *Vrs = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void buildSideBar();
    void buildHeader();
    void buildStatusBar();
    void updateButtons();
    QList<QToolButton *> lockedButtons() const;
    QString programFile(const QString &name) const; // path of a file of the program folder, any case
    bool annexRunning() const;

    Database &m_db;
    Messages &m_messages;
    QString m_programFolder;
    QMdiArea *m_mdi = nullptr;
    bool m_runLocked = false;
    qint64 m_annexPid = 0;
    QByteArray m_annexStarted;
    VereadorRegister m_vereadores;
};

} // namespace sigap
