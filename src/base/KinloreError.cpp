/*
 * Both functions decide by dynamic_cast on the exception's type, so any subclass of EKinloreError
 * or std::bad_alloc counts like its base.
 */
#include "base/KinloreError.h"

#include <new>

using namespace Qt::StringLiterals;

QString exceptionText(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const EKinloreError *>(&e))
        return own->userText();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return u"Nicht genügend Arbeitsspeicher, um die Arbeit zu beenden."_s;
    return u"Interner Fehler: "_s + QString::fromLocal8Bit(e.what());
}

bool isSystemFailure(const std::exception &e)
{
    return dynamic_cast<const EKinloreError *>(&e) || dynamic_cast<const std::bad_alloc *>(&e);
}
