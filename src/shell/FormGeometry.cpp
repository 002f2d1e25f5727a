/*
 * Reads and writes per-class window geometry in QSettings, and mutes all writes while any restore
 * guard is alive.
 */
#include "shell/FormGeometry.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {
// A counter rather than a flag, so nested guards work: writes resume only after the last guard is
// destroyed.
int g_restoring = 0;

std::optional<int> readInt(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    bool ok = false;
    const int number = value.toInt(&ok);
    // A missing key and a value that is not a number both give nullopt rather than 0.
    if (!value.isValid() || !ok)
        return std::nullopt;
    return number;
}
} // namespace

TFormGeometry readFormGeometry(const QString &className)
{
    QSettings settings(u"Kinlore"_s, u"Kinlore"_s);
    settings.beginGroup(u"Forms"_s);
    TFormGeometry g;
    g.width = readInt(settings, className + u"_width"_s);
    g.height = readInt(settings, className + u"_height"_s);
    g.top = readInt(settings, className + u"_top"_s);
    g.left = readInt(settings, className + u"_left"_s);
    return g;
}

void writeFormGeometry(const QString &className, int width, int height, int top, int left)
{
    if (g_restoring > 0)
        return;
    QSettings settings(u"Kinlore"_s, u"Kinlore"_s);
    settings.beginGroup(u"Forms"_s);
    settings.setValue(className + u"_width"_s, width);
    settings.setValue(className + u"_height"_s, height);
    settings.setValue(className + u"_top"_s, top);
    settings.setValue(className + u"_left"_s, left);
}

TGeometryRestoreGuard::TGeometryRestoreGuard()
{
    ++g_restoring;
}

TGeometryRestoreGuard::~TGeometryRestoreGuard()
{
    --g_restoring;
}
