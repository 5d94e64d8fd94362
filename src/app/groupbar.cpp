/*
 * Builds the side bar as a column of collapsible groups. Each group is a checkable header button
 * followed by a body widget that holds the group's buttons in its own column. Headers and bodies
 * go in before a trailing stretch, so the groups stay packed at the top. Toggling a header calls
 * setOpen with that group's index, and setOpen keeps at most one body visible.
 */
#include "app/groupbar.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace sigap {

GroupBar::GroupBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RzGroupBar1"));
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 8, 6, 8);
    m_layout->setSpacing(6);
    // The stretch is the layout's last item. addGroup inserts at count() - 1 so every new group
    // lands above it.
    m_layout->addStretch(1);
}

int GroupBar::addGroup(const QString &name, const QString &caption)
{
    Group g;
    g.header = new QToolButton(this);
    g.header->setObjectName(QStringLiteral("grp") + name);
    g.header->setProperty("groupHeader", true);
    g.header->setText(caption);
    g.header->setCheckable(true);
    g.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    g.header->setArrowType(Qt::RightArrow);
    g.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g.header->setCursor(Qt::PointingHandCursor);
    g.body = new QWidget(this);
    g.body->setObjectName(QStringLiteral("body") + name);
    g.body->setProperty("groupBody", true);
    g.body->setAttribute(Qt::WA_StyledBackground);
    g.layout = new QVBoxLayout(g.body);
    g.layout->setContentsMargins(4, 6, 4, 6);
    g.layout->setSpacing(4);
    g.body->setVisible(false);
    // The index is taken before the group is appended, so the first group gets 0 and each index
    // matches the group's place in m_groups.
    const int index = int(m_groups.size());
    m_layout->insertWidget(m_layout->count() - 1, g.header);
    m_layout->insertWidget(m_layout->count() - 1, g.body);
    connect(g.header, &QToolButton::toggled, this, [this, index](bool on) { setOpen(index, on); });
    m_groups << g;
    return index;
}

QToolButton *GroupBar::addButton(int group, const QString &name, const QString &caption,
                                 const QString &hint, const QIcon &icon)
{
    // group must be an index returned by addGroup.
    auto *b = new QToolButton(m_groups[group].body);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    m_groups[group].layout->addWidget(b);
    return b;
}

bool GroupBar::isOpen(int group) const
{
    // Asking visibility relative to the bar tells whether the body is set to show, even while the
    // bar or its window is hidden.
    return m_groups[group].body->isVisibleTo(const_cast<GroupBar *>(this));
}

void GroupBar::setOpen(int group, bool open)
{
    // Opening group 2 of 4 visits every group: 2 is checked and shown, and the others are
    // unchecked and hidden. Closing group 2 touches only group 2, so the others keep their state.
    for (int i = 0; i < m_groups.size(); ++i) {
        const bool on = open && i == group;
        Group &g = m_groups[i];
        if (i != group && !open)
            continue;
        // Signals are blocked so that setChecked does not emit toggled again and re-enter setOpen
        // through the header's connection.
        g.header->blockSignals(true);
        g.header->setChecked(on);
        g.header->blockSignals(false);
        g.header->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        g.body->setVisible(on);
    }
}

} // namespace sigap
