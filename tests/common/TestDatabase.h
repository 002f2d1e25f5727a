#pragma once
#include "base/IniFile.h"
#include "store/DatabaseCreation.h"

#include <QString>
#include <QTemporaryDir>

// Creates a database "Familie Muster" in `dir` + "/db" and returns its
// ".kl" file, or an empty text when the creation failed. No main window may
// exist yet: the quiet user interface answers the creation's question. The
// tip of the day is switched off unless asked for.
inline QString createTestDatabase(const QTemporaryDir &dir, bool tips = false)
{
    using namespace Qt::StringLiterals;
    const QString db = dir.filePath(u"db"_s);
    if (!createDatabase(db, db + u"/Media"_s, u"Familie Muster"_s))
        return QString();
    const QString kl = db + u"/Kinlore.kl"_s;
    if (!tips) {
        TIniFile file(kl);
        file.writeString(u"Options"_s, u"8"_s, u"False"_s);
        file.updateFile();
    }
    return kl;
}
