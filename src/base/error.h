// The program's own errors: each carries the Portuguese message the user is shown.
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace sigap {

// Base of every error type the program throws (configuration, database, data packets,
// values, the run, the trial balance). what() holds the same message in UTF-8.
class ProgramError : public std::runtime_error
{
public:
    explicit ProgramError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The message to show for an exception: the program's own message for its errors, the
// exception's text for any other.
QString errorMessage(const std::exception &e);

} // namespace sigap
