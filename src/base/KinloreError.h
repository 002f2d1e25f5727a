#pragma once
#include <QString>

#include <exception>
#include <stdexcept>

// Base of the exceptions that carry a finished German text for the user:
// the engine's EDBEngineError and the configuration's EConfiguration. They
// stand for failures of the system (a table that cannot be written, a
// database that cannot be opened), never for bad input, which readers
// report as values.
class EKinloreError : public std::runtime_error
{
public:
    explicit EKinloreError(const QString &what) : std::runtime_error(what.toStdString()) {}
    // The text an error box shows.
    virtual QString userText() const = 0;
};

// The German text of any exception, the one place that decides it:
// an EKinloreError its userText(), a lack of memory "Nicht genügend
// Arbeitsspeicher …", anything else "Interner Fehler: " and what().
QString exceptionText(const std::exception &e);

// True for the failures no reader may turn into a message line and go on:
// the engine, the configuration and the memory. A reader that keeps going
// after bad input rethrows these.
bool isSystemFailure(const std::exception &e);
