/*
 * Builds the exception's what() text from the message and, when present, the engine text on a
 * second line; fullText() converts it back to a QString and userText() prefixes it.
 */
#include "store/engine/EngineError.h"

using namespace Qt::StringLiterals;

static QString composeWhat(const QString &message, const QString &engineText)
{
    return engineText.isEmpty() ? message : message + u'\n' + engineText;
}

EDBEngineError::EDBEngineError(const QString &message, const QString &engineText)
    : EKinloreError(composeWhat(message, engineText)), m_message(message),
      m_engineText(engineText)
{
}

QString EDBEngineError::fullText() const
{
    return QString::fromStdString(what());
}

QString EDBEngineError::userText() const
{
    return u"Fehler: "_s + fullText();
}
