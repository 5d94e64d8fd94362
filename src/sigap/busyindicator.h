// A wait indication for long work done by the core ("Calculando..."): the desktop shows its
// wait window, other front ends may show nothing.
#pragma once

#include <QString>

namespace sigap {

class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void begin(const QString &text) = 0;
    virtual void end() = 0;
};

// Begins on construction and ends on every way out of the scope (return or exception).
class BusyGuard
{
public:
    BusyGuard(BusyIndicator *indicator, const QString &text) : m_indicator(indicator)
    {
        if (m_indicator)
            m_indicator->begin(text);
    }
    ~BusyGuard()
    {
        if (m_indicator)
            m_indicator->end();
    }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    BusyIndicator *m_indicator;
};

} // namespace sigap
