#pragma once
#include "base/KinloreError.h"

#include <QString>

// Opening a database or reading its configuration failed. message() is the
// finished German text the caller shows in an error box.
class EConfiguration : public EKinloreError
{
public:
    explicit EConfiguration(const QString &message) : EKinloreError(message), m_message(message) {}
    QString message() const { return m_message; }
    QString userText() const override { return m_message; }

private:
    QString m_message;
};
