/*
 * Shows the program's messages as modal QMessageBox dialogs, parented to the active modal widget
 * or else the active window. Portuguese captions are added by hand instead of the standard
 * buttons. show() offers one OK button. question() offers a Sim/Não pair and returns true only
 * when Sim was clicked.
 */
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace sigap {

namespace {

QMessageBox::Icon toIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QWidget *owner()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

} // namespace

void MessageBoxMessages::show(MessageIcon icon, const QString &title, const QString &text)
{
    QMessageBox box(toIcon(icon), title, text, QMessageBox::NoButton, owner());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool MessageBoxMessages::question(const QString &title, const QString &text, bool defaultNo)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner());
    QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(defaultNo ? no : yes);
    // Escape counts as Não, so dismissing the box makes question() return false whatever the
    // default button was.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void showGeneralError(Messages &messages, const QString &message)
{
    messages.error(applicationTitle(), message);
}

} // namespace sigap
