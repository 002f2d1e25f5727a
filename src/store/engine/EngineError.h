#pragma once
#include "base/KinloreError.h"

#include <QString>

// The one exception the table engine raises. message() is a finished German
// sentence for the user; engineText() carries what the storage layer said
// underneath (SQLite's text), empty when the engine itself refused.
class EDBEngineError : public EKinloreError
{
public:
    explicit EDBEngineError(const QString &message, const QString &engineText = QString());
    QString message() const { return m_message; }
    QString engineText() const { return m_engineText; }
    // message and, when present, the engine text on a second line
    QString fullText() const;
    // "Fehler: " and fullText()
    QString userText() const override;

private:
    QString m_message;
    QString m_engineText;
};
