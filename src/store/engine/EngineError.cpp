#include "store/engine/EngineError.h"

static std::string composeWhat(const QString &message, const QString &engineText)
{
    return (engineText.isEmpty() ? message : message + u'\n' + engineText).toStdString();
}

EDBEngineError::EDBEngineError(const QString &message, const QString &engineText)
    : std::runtime_error(composeWhat(message, engineText)), m_message(message),
      m_engineText(engineText)
{
}

QString EDBEngineError::fullText() const
{
    return QString::fromStdString(what());
}
