// A small deterministic random generator (splitmix64) for the demo municipality: the same
// seed gives the same numbers on every platform and library version.
#pragma once

#include <QtGlobal>

namespace sigap::demo {

class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}

    // An independent stream for one part of the generation, so that changing how much one
    // part draws does not shift the numbers of another.
    Random fork(quint64 salt) const { return Random(mix(m_state ^ mix(salt + 0x632BE59BD9B4E019ull))); }

    quint64 next()
    {
        m_state += 0x9E3779B97F4A7C15ull;
        return mix(m_state);
    }

    // 0 <= result < n (n > 0).
    quint64 below(quint64 n) { return quint64((unsigned __int128)next() * n >> 64); }

    // lo <= result <= hi.
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(below(quint64(hi - lo) + 1)); }

    // True with a probability of perMille / 1000.
    bool chance(int perMille) { return below(1000) < quint64(perMille); }

    // An index chosen with the given weights (at least one positive).
    template<typename Weights>
    int weighted(const Weights &weights)
    {
        qint64 total = 0;
        for (auto w : weights)
            total += w;
        qint64 r = qint64(below(quint64(total)));
        int i = 0;
        for (auto w : weights) {
            if (r < w)
                return i;
            r -= w;
            ++i;
        }
        return i - 1;
    }

    template<typename List>
    const auto &pick(const List &list) { return list[int(below(quint64(list.size())))]; }

private:
    static quint64 mix(quint64 z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    quint64 m_state;
};

} // namespace sigap::demo
