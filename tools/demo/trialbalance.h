// What the demo adds for the trial balance window: a few mistakes its checks find, and the
// trial balance of every period computed, so that the window shows something at once.
#pragma once

#include <QString>

namespace sigap::demo {

// On the installation at root (Zelt.ini and its database): two postings on a synthetic
// account (a title), one that leaves a credit-natured account with a debit balance, and the
// joint trial balance of every period (opening, the twelve months, both closings) computed
// into CONPLA_TCE_MES. Throws std::runtime_error on failure.
void addTrialBalanceDemo(const QString &root);

} // namespace sigap::demo
