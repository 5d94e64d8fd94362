// The side bar of the main window: collapsible groups of buttons, one group open at a time.
#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace sigap {

class GroupBar : public QWidget
{
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);

    // A new group, closed. objectName of its header: "grp" + name.
    int addGroup(const QString &name, const QString &caption);
    // A button of a group; objectName = name.
    QToolButton *addButton(int group, const QString &name, const QString &caption,
                           const QString &hint, const QIcon &icon);

    bool isOpen(int group) const;
    void setOpen(int group, bool open); // opening one closes the others
    int groupCount() const { return int(m_groups.size()); }
    QToolButton *header(int group) const { return m_groups[group].header; }

private:
    struct Group
    {
        QToolButton *header = nullptr;
        QWidget *body = nullptr;
        QVBoxLayout *layout = nullptr;
    };
    QList<Group> m_groups;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace sigap
