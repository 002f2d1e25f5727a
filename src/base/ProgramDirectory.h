#pragma once
#include <QString>

// The directory of the running program, where the supplied lists lie
// ("Religion.lst", "Buergerorte.txt"); always ends with "/".
QString programDirectory();
// Replaces the program directory (tests, tools started from elsewhere);
// an empty text restores the directory of the running executable.
void setProgramDirectory(const QString &directory);
