/*
 * Counts engine initialisations per process in a file-scope integer and, when the first
 * initialise() finds no configuration file, writes default Paradox driver entries through
 * QSettings before counting, so a failed write leaves the count at zero. shutdown() lowers the
 * count but never below zero; groupOfNode() maps a backslash node path to a QSettings group.
 */
#include "store/engine/EngineConfig.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

int g_initCount = 0;

void writeDefaults(const QString &path)
{
    // On a fresh machine the ini's directory may not exist yet; mkpath creates every missing level
    // and also succeeds when it already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw EDBEngineError(u"Das Verzeichnis der Engine-Konfiguration %1 kann nicht angelegt werden."_s
                                 .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(u"DRIVERS/PARADOX/INIT/NET DIR"_s, QString());
    settings.setValue(u"DRIVERS/PARADOX/INIT/LANGDRIVER"_s, TTable::defaultLanguageDriver());
    settings.setValue(u"DRIVERS/PARADOX/TABLE CREATE/BLOCK SIZE"_s, u"4096"_s);
    settings.setValue(u"DRIVERS/PARADOX/TABLE CREATE/LEVEL"_s, u"7"_s);
    settings.sync();
    // sync() writes the values now, so status() can report a failed write here as an exception
    // rather than losing it silently.
    if (settings.status() != QSettings::NoError)
        throw EDBEngineError(u"Die Engine-Konfiguration %1 kann nicht geschrieben werden."_s
                                 .arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString TEngineConfig::filePath()
{
    // The same file TTable::defaultBlockSize() reads.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(u"Kinlore/engine.ini"_s);
}

void TEngineConfig::initialise()
{
    if (g_initCount == 0 && !QFileInfo::exists(filePath()))
        writeDefaults(filePath());
    ++g_initCount;
}

void TEngineConfig::shutdown()
{
    Q_ASSERT(g_initCount > 0);
    if (g_initCount > 0)
        --g_initCount;
}

bool TEngineConfig::initialised()
{
    return g_initCount > 0;
}

QString TEngineConfig::groupOfNode(const QString &nodePath)
{
    QStringList parts = nodePath.split(u'\\', Qt::SkipEmptyParts);
    for (QString &p : parts)
        p = p.trimmed();
    return parts.join(u'/');
}
