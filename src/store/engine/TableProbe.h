#pragma once
// src/store/engine: questions about a table file that are answered without
// opening it as a table.
#include <QString>

// True when `filePath` is a table file of this engine. Reads the file
// through an immutable, read-only view: no lock, no journal, no sidecar
// file, and not a byte of the file is written, whatever the file is.
bool isEngineTable(const QString &filePath);

// The largest size a table with `blockSize` bytes per block can reach: the
// block size times the storage's limit on blocks per file.
qint64 maxTableBytes(int blockSize);
