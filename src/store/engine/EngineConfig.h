#pragma once
// src/store/engine: the engine's persistent configuration and its
// initialisation count.
#include <QString>

// The engine configuration is an ini file in the user's configuration
// directory. A node of the configuration tree ("\DRIVERS\PARADOX\INIT\") is
// a QSettings group ("DRIVERS/PARADOX/INIT"); its entries are the group's
// keys, named case-sensitively. "\DRIVERS\PARADOX\TABLE CREATE\;BLOCK SIZE"
// is the page size of tables created afterwards (TTable::defaultBlockSize()).
//
// Initialisation is counted per process: every initialise() needs one
// shutdown(), and the engine stays initialised while any caller holds it.
class TEngineConfig
{
public:
    // The configuration file (it may not exist yet).
    static QString filePath();
    // Counts one initialisation. The first one of a process writes the
    // default configuration when there is no configuration file yet, so a
    // fresh machine has every node and entry. Throws EDBEngineError when
    // that file cannot be written; the count is then unchanged.
    static void initialise();
    static void shutdown();
    static bool initialised();
    // Group of the node path "\A\B\" -> "A/B".
    static QString groupOfNode(const QString &nodePath);
};
