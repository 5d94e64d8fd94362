// The court's chart of accounts as the demo builds it: 15-digit codes in ten levels (the
// digits 1, 2, 3, 4 and 5, then the pairs 6-7, 8-9, 10-11, 12-13 and 14-15).
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace sigap::demo {

class Chart
{
public:
    static constexpr int Levels = 10;

    // The deepest level whose digits are not all zero (0 for an all-zero code).
    static int level(const QString &code);
    // The code with every group after `level` set to zeros.
    static QString ancestor(const QString &code, int level);

    // Adds an account; the first registration of a code keeps its title and attributes.
    // Missing ancestors are added without a title (give them one with their own add()).
    void add(const QString &code, const QString &title, const QString &grupo = QString(),
             const QString &natureza = QString(), const QString &especific = QString());
    bool contains(const QString &code) const { return m_accounts.count(code) > 0; }
    // Nature of an account ("D" or "C").
    QString natureza(const QString &code) const;

    struct Row
    {
        QString balco;
        QString n[Levels]; // ancestor or the account itself at levels 1..10; empty below its level
        QString grupo;
        QString tipo;      // "S" when another account lies below it, else "A"
        QString dc;        // empty for synthetic accounts
        QString titco;
        QString especific;
    };
    std::vector<Row> rows() const;

private:
    struct Account
    {
        QString title, grupo, natureza, especific;
    };
    std::map<QString, Account> m_accounts;
};

} // namespace sigap::demo
