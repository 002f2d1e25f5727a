#pragma once
// One GEDCOM import of a few bytes into a fresh in-memory store, for the
// tests of the reader.
#include "MemoryStore.h"
#include "common/ScriptedUserInterface.h"
#include "gedcom/GedImporter.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

inline QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = QStringLiteral("test.ged"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// One import of `bytes` into a fresh in-memory store.
struct Import
{
    explicit Import(const QByteArray &bytes, void (*configure)(TGedImportOptions &) = nullptr)
    {
        file = writeFile(dir, bytes);
        importer = std::make_unique<TGedImporter>(file, store);
        importer->options.askForTagTitles = false;
        if (configure)
            configure(importer->options);
    }
    TGedImportSummary run()
    {
        summary = importer->run();
        return summary;
    }
    bool hasMessage(const QString &text) const { return importer->messages().contains(text); }
    bool hasMessageContaining(const QString &part) const
    {
        for (const QString &m : importer->messages())
            if (m.contains(part))
                return true;
        return false;
    }

    QTemporaryDir dir;
    QString file;
    TScriptedUserInterface ui;
    TMemoryStore store;
    std::unique_ptr<TGedImporter> importer;
    TGedImportSummary summary;
};
