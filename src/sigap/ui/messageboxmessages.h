// Messages shown as message boxes (the desktop's implementation of sigap::Messages), and
// the application's general error display.
#pragma once

#include "base/error.h"
#include "sigap/messages.h"

#include <exception>

class QWidget;

namespace sigap {

class MessageBoxMessages : public Messages
{
public:
    void show(MessageIcon icon, const QString &title, const QString &text) override;
    bool question(const QString &title, const QString &text, bool defaultNo) override;
};

// The general error display: what escaped a handler is shown with its own message, and the
// program goes on.
void showGeneralError(Messages &messages, const QString &message);
// Runs an event handler, sending any error it throws to the general error display.
template <typename Fn>
void guarded(Messages &messages, Fn &&fn);

template <typename Fn>
void guarded(Messages &messages, Fn &&fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        showGeneralError(messages, errorMessage(e));
    }
}

} // namespace sigap
