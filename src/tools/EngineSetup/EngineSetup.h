#pragma once
// src/tools/EngineSetup: what the engine set-up utility does, without its
// program frame (main.cpp), so that tests drive it directly.
#include <QString>
#include <QStringList>

// Changes one entry of the persistent engine configuration. `setting` is
// "node path;entry name", e.g. "\DRIVERS\PARADOX\INIT\;NET DIR". Initialises
// the engine for the call when nobody has, and shuts it down again only
// then. Throws EDBEngineError: without ";" before touching the engine; for
// an entry the node does not hold (names compared case-sensitively) with the
// file left byte for byte as it was.
void SetEngineConfigValue(const QString &setting, const QString &value);

// The network control directory used when no argument names one:
// "c:\temp" on Windows, the system's temporary directory elsewhere.
QString defaultNetDir();

// The whole run: takes the directory from the first argument (or
// defaultNetDir()), creates it when missing (one level; a missing parent is
// an error), and writes NET DIR and the block size 32768 of new tables.
// Throws EDBEngineError with the German or engine text on any failure.
void runEngineSetup(const QStringList &arguments);
