#pragma once
#include <QString>

#include <stdexcept>

// Opening a database or reading its configuration failed. message() is the
// finished German text the caller shows in an error box.
class EConfiguration : public std::runtime_error
{
public:
    explicit EConfiguration(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
