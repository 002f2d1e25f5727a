#pragma once
#include <QString>

#include <tl/expected.hpp>

// The result of an operation that can fail on its input or its files: the
// value, or the finished German text of the failure. Failures the system
// defines as exceptions (EDBEngineError, EConfiguration) stay exceptions.
template <class T>
using TResult = tl::expected<T, QString>;

inline tl::unexpected<QString> resultError(const QString &text)
{
    return tl::unexpected<QString>(text);
}
