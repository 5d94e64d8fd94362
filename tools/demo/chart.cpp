/*
 * Keeps a chart of accounts keyed by 15-digit code in a std::map, so rows come out in code order.
 * level and ancestor cut a code into its ten digit groups using the two tables below. add stores
 * an account and gives every missing ancestor an untitled placeholder, so the tree has no gaps.
 * The first titled registration of a code wins, which makes the order of add calls decide titles
 * and attributes. rows decides afterwards which accounts are synthetic, by whether any stored code
 * lies below them.
 */
#include "demo/chart.h"

#include <set>

namespace sigap::demo {

namespace {

// First character (0-based) and length of each level's group of digits.
constexpr int GroupStart[Chart::Levels] = {0, 1, 2, 3, 4, 5, 7, 9, 11, 13};
constexpr int GroupLength[Chart::Levels] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2};

// Returns true for an empty string, which matters when a group lies past the end of a shorter
// code.
bool allZero(const QString &text)
{
    for (QChar c : text)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

// Scans from the deepest group upward and returns the first non-zero one. For example,
// "111130101000000" has "01" at group 6 (digits 6-7) and "01" at group 7 (digits 8-9), and zeros
// after, so its level is 7.
int Chart::level(const QString &code)
{
    for (int k = Levels; k >= 1; --k)
        if (!allZero(code.mid(GroupStart[k - 1], GroupLength[k - 1])))
            return k;
    return 0;
}

// Keeps the characters of groups 1 to level and zero-fills the rest to 15. For example, level 5 of
// "111130101000000" keeps "11113" and gives "111130000000000"; level 0 gives all zeros. Calling it
// with a code's own level returns the code itself.
QString Chart::ancestor(const QString &code, int level)
{
    if (level >= Levels)
        return code;
    const int keep = GroupStart[level];
    return code.left(keep) + QString(15 - keep, QLatin1Char('0'));
}

void Chart::add(const QString &code, const QString &title, const QString &grupo, const QString &natureza,
                const QString &especific)
{
    // An all-zero code has level 0 and gets no ancestors.
    const int own = level(code);
    for (int k = 1; k < own; ++k) {
        const QString a = ancestor(code, k);
        if (a != code && !m_accounts.count(a))
            m_accounts.emplace(a, Account{});
    }
    // An existing placeholder, left by an earlier child's add, takes this call's title and
    // attributes. An account that already has a title is left unchanged.
    auto it = m_accounts.find(code);
    if (it == m_accounts.end())
        m_accounts.emplace(code, Account{title, grupo, natureza, especific});
    else if (it->second.title.isEmpty())
        it->second = Account{title, grupo, natureza, especific};
}

QString Chart::natureza(const QString &code) const
{
    auto it = m_accounts.find(code);
    return it == m_accounts.end() ? QString() : it->second.natureza;
}

std::vector<Chart::Row> Chart::rows() const
{
    // First pass: every proper ancestor of a stored code is a parent. Since add stored all of
    // those ancestors, each parent is itself a row.
    std::set<QString> parents;
    for (const auto &[code, account] : m_accounts) {
        const int own = level(code);
        for (int k = 1; k < own; ++k) {
            const QString a = ancestor(code, k);
            if (a != code)
                parents.insert(a);
        }
    }
    std::vector<Row> result;
    result.reserve(m_accounts.size());
    for (const auto &[code, account] : m_accounts) {
        Row row;
        row.balco = code;
        const int own = level(code);
        // n[own-1] is the code itself. Entries past its level stay empty and are written as nulls
        // by the caller.
        for (int k = 1; k <= own; ++k)
            row.n[k - 1] = ancestor(code, k);
        const bool synthetic = parents.count(code) > 0;
        row.tipo = synthetic ? QStringLiteral("S") : QStringLiteral("A");
        // A synthetic account loses its debit/credit nature, even when one was registered for it.
        row.dc = synthetic ? QString() : account.natureza;
        // As in the court's chart, a synthetic expense account belongs to no system group: a
        // category without its sub-element finds its element with an empty GRUPO.
        row.grupo = synthetic && code.startsWith(QLatin1Char('3')) ? QString() : account.grupo;
        row.titco = account.title;
        row.especific = account.especific;
        result.push_back(row);
    }
    return result;
}

} // namespace sigap::demo
