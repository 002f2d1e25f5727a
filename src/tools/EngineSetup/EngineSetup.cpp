/*
 * Writes single entries of the engine's persistent INI configuration through QSettings and runs
 * the set-up: pick or create the network directory, then set NET DIR and the block size of new
 * tables. SetEngineConfigValue splits the "node;entry" text, starts the engine only when it is not
 * already running, and refuses any entry the node does not already hold.
 */
#include "tools/EngineSetup/EngineSetup.h"
#include "store/engine/EngineConfig.h"
#include "store/engine/EngineError.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

using namespace Qt::StringLiterals;

void SetEngineConfigValue(const QString &setting, const QString &value)
{
    // Only the first semicolon splits, so "\A\;B;C" gives the node "\A\" and the entry "B;C".
    const qsizetype semicolon = setting.indexOf(u';');
    if (semicolon < 0)
        throw EDBEngineError(u"Invalid parameter passed to function.  There must be a semi-colon "
                             "delimited sting passed"_s);
    const QString group = TEngineConfig::groupOfNode(setting.left(semicolon));
    const QString entry = setting.mid(semicolon + 1);

    // The guard below shuts the engine down on every exit, throws included, but only when this
    // call started it.
    const bool initialisedHere = !TEngineConfig::initialised();
    if (initialisedHere)
        TEngineConfig::initialise();
    const auto shutdown = qScopeGuard([&] {
        if (initialisedHere)
            TEngineConfig::shutdown();
    });

    QSettings config(TEngineConfig::filePath(), QSettings::IniFormat);
    if (config.status() != QSettings::NoError)
        throw EDBEngineError(u"Die Engine-Konfiguration %1 kann nicht gelesen werden."_s
                                 .arg(QDir::toNativeSeparators(TEngineConfig::filePath())));
    config.beginGroup(group);
    // childKeys() spells the names as the file does; contains() compares
    // them case-sensitively, as the engine names its entries.
    if (group.isEmpty() || !config.childKeys().contains(entry))
        throw EDBEngineError(setting + u" entry was not found in configuration file"_s);
    // The check above means setValue only overwrites an existing key and never adds a new one.
    config.setValue(entry, value);
    config.endGroup();
    // Writing is forced here so that its status can be checked, and a failure thrown, before the
    // call returns.
    config.sync();
    if (config.status() != QSettings::NoError)
        throw EDBEngineError(u"Die Engine-Konfiguration %1 kann nicht geschrieben werden."_s
                                 .arg(QDir::toNativeSeparators(TEngineConfig::filePath())));
}

QString defaultNetDir()
{
#ifdef Q_OS_WIN
    return u"c:\\temp"_s;
#else
    return QDir::tempPath();
#endif
}

void runEngineSetup(const QStringList &arguments)
{
    // Only the first argument counts; main rejects more than one.
    const QString netDir = arguments.isEmpty() ? defaultNetDir() : arguments.first();
    if (!QFileInfo(netDir).isDir()) {
        // One level only, without a shell: a missing parent is the user's
        // mistake, not something to build.
        if (!QDir().mkdir(netDir))
            throw EDBEngineError(u"Das Verzeichnis %1 kann nicht angelegt werden."_s
                                     .arg(QDir::toNativeSeparators(netDir)));
    }
    // NET DIR is written first, so if it throws, the block size is never touched.
    SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\;NET DIR"_s, QDir::toNativeSeparators(netDir));
    SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\TABLE CREATE\\;BLOCK SIZE"_s, u"32768"_s);
}
