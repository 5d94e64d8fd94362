/*
 * Makes Enter or Return in a list view accept a dialog. An event filter installed on the list
 * accepts the dialog and consumes the key before the list handles it. The filter is a child of the
 * list, so it is deleted along with the list.
 */
#include "reports/ui/acceptonenter.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QKeyEvent>

namespace sigap {

namespace {

// Owned by the list; the list would otherwise take Enter for itself.
class AcceptOnEnter : public QObject
{
public:
    AcceptOnEnter(QAbstractItemView *list, QDialog *dialog)
        : QObject(list)
        , m_dialog(dialog)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_dialog->accept();
                // Consuming the key keeps the list from acting on it as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *m_dialog;
};

} // namespace

void acceptOnEnter(QAbstractItemView *list, QDialog *dialog)
{
    list->installEventFilter(new AcceptOnEnter(list, dialog));
}

} // namespace sigap
