/*
 * Decides which files of a database directory go into an archive, proposes a ZIP name for a
 * backup, and turns archive entry names into relative paths or refuses them.
 * matchesDatabasePattern builds its expressions from archiveDatabasePatterns, so the backup list
 * and the restore test stay the same.
 */
#include "exchange/ArchiveNames.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

const QStringList &archiveDatabasePatterns()
{
    static const QStringList patterns = {u"*.kl"_s,     u"*.lst"_s,   u"dbLog.txt"_s,
                                         u"Person.*"_s, u"Ehe.*"_s,   u"Link.*"_s,
                                         u"Media.*"_s,  u"Divers.*"_s, u"*.kla"_s};
    return patterns;
}

bool matchesDatabasePattern(const QString &fileName)
{
    // Compiled once, on the first call. The wildcard conversion anchors each pattern to the whole
    // name, so "xPerson.db" does not match "Person.*".
    static const QList<QRegularExpression> expressions = [] {
        QList<QRegularExpression> list;
        for (const QString &pattern : archiveDatabasePatterns())
            list << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                       QRegularExpression::CaseInsensitiveOption);
        return list;
    }();
    for (const QRegularExpression &expression : expressions)
        if (expression.match(fileName).hasMatch())
            return true;
    return false;
}

QString defaultArchiveName(const QString &title, const QDate &date)
{
    // Day, month and four digits of the year: the locale's short format
    // would give only two ("dd.MM.yy").
    QString name = (title.isEmpty() ? u"sicherung"_s : title) + u'-' + date.toString(u"dd.MM.yyyy"_s);
    // Blanks become "_" before the deletion below, so the title's words stay apart. The dots of
    // the date are deleted, leaving its eight digits.
    name.replace(u' ', u'_');
    static const QString deleted = u".\\/'\"&(), ;:"_s;
    name.removeIf([](QChar c) { return deleted.contains(c); });
    return name + u".zip"_s;
}

std::optional<QString> safeEntryPath(const QString &entryName)
{
    if (entryName.isEmpty() || entryName.startsWith(u'/') || entryName.startsWith(u'\\'))
        return std::nullopt;
    for (const QChar c : entryName)
        if (c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;   // a drive letter has its ":" too
    if (entryName.endsWith(u'/') || entryName.endsWith(u'\\'))
        return std::nullopt;
    QStringList parts;
    // Splitting at either separator turns "a/./b" and "a//b" into "a/b". Any ".." part refuses the
    // whole name, even one that would stay inside. A name made only of "." parts leaves nothing
    // and is refused below.
    for (const QString &part : entryName.split(QRegularExpression(u"[/\\\\]"_s))) {
        if (part == u".."_s)
            return std::nullopt;
        if (!part.isEmpty() && part != u"."_s)
            parts << part;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'/');
}

QString skippedEntryText(const QString &entryName)
{
    return u"Unzulässiger Dateiname im Archiv übersprungen: "_s + entryName;
}
