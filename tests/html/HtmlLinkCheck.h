#pragma once
// The link check of the web site tests: every href and src of every page
// of a site names an existing file and, with a fragment, an anchor
// (`name="…"`) of that page.
#include "html/Html.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

// The anchors of a page, as written (attribute-escaped).
inline QSet<QString> pageAnchors(const QString &page)
{
    QFile file(page);
    QSet<QString> anchors;
    if (!file.open(QIODevice::ReadOnly))
        return anchors;
    static const QRegularExpression name(u"<a name=\"([^\"]*)\""_s);
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = name.globalMatch(text); it.hasNext();)
        anchors.insert(it.next().captured(1));
    return anchors;
}

// Each dangling reference as "page: url"; `references` counts all checked.
inline QStringList danglingLinks(const QString &site, int *references = nullptr)
{
    static const QRegularExpression reference(u"(?:href|src)=\"([^\"]*)\""_s);
    QHash<QString, QSet<QString>> anchors;
    QStringList dangling;
    int count = 0;
    for (QDirIterator it(site, {u"*.html"_s, u"*.htm"_s}, QDir::Files); it.hasNext();) {
        const QString page = it.next();
        QFile file(page);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = reference.globalMatch(text); m.hasNext();) {
            const QString url = m.next().captured(1);
            if (url.startsWith(u"javascript:") || url.startsWith(u"http") || url.startsWith(u"file:"))
                continue;
            ++count;
            const qsizetype hash = url.indexOf(u'#');
            const QString target = hash < 0 ? url : url.left(hash);
            const QString file =
                target.isEmpty() ? page : QFileInfo(page).dir().filePath(QUrl::fromPercentEncoding(target.toUtf8()));
            if (!QFileInfo::exists(file)) {
                dangling << QFileInfo(page).fileName() + u": "_s + url;
                continue;
            }
            if (hash < 0)
                continue;
            if (!anchors.contains(file))
                anchors.insert(file, pageAnchors(file));
            const QString fragment = QUrl::fromPercentEncoding(url.mid(hash + 1).toUtf8());
            if (!anchors[file].contains(THtml::attribute(fragment).markup()))
                dangling << QFileInfo(page).fileName() + u": "_s + url;
        }
    }
    if (references)
        *references = count;
    return dangling;
}
