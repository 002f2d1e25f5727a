/*
 * Implements the archive test fixtures: writing and reading ZIP files through libzip, listing each
 * entry's compression method, turning a directory tree into a map from relative path to contents,
 * and creating and counting small tables through TTable. Each ZIP helper opens, uses and closes or
 * discards its archive within one call. When the archive cannot be opened, a helper returns false
 * or an empty map.
 */
#include "ArchiveTestSupport.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

using namespace Qt::StringLiterals;

bool writeZip(const QString &path, const QList<TZipEntry> &entries, bool store)
{
    int error = 0;
    // ZIP_TRUNCATE drops any existing entries; libzip writes the file only at zip_close, so
    // returning early after zip_discard leaves an earlier file as it was.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const TZipEntry &entry : entries) {
        // The last argument 1 of zip_source_buffer hands the copy to libzip, which frees it; at
        // least one byte is allocated, so an empty entry never calls malloc(0).
        void *copy = malloc(size_t(std::max<qsizetype>(entry.bytes.size(), 1)));
        memcpy(copy, entry.bytes.constData(), size_t(entry.bytes.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(entry.bytes.size()), 1);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // When adding fails, the source still belongs to the caller, so it is freed and the whole
        // archive dropped.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (store)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // Unix mode bits go into the upper 16 bits of the external attributes; 0120777 marks the
        // entry as a symbolic link whose bytes are its target.
        if (entry.unixMode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(entry.unixMode) << 16);
    }
    return zip_close(archive) == 0;
}

QMap<QString, QByteArray> readZip(const QString &path)
{
    QMap<QString, QByteArray> result;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return result;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the entry's stat; if the entry cannot be opened, its bytes stay
        // zero-filled at that size.
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file) {
            zip_fread(file, bytes.data(), st.size);
            zip_fclose(file);
        }
        // Names are read as UTF-8; a later entry with the same name replaces an earlier one in the
        // map.
        result.insert(QString::fromUtf8(st.name), bytes);
    }
    // The archive was opened read-only, so discarding only releases the handle.
    zip_discard(archive);
    return result;
}

QMap<QString, int> zipMethods(const QString &path)
{
    QMap<QString, int> result;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return result;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        // comp_method is 0 for stored entries and 8 for deflated ones.
        result.insert(QString::fromUtf8(st.name), st.comp_method);
    }
    zip_discard(archive);
    return result;
}

QMap<QString, QByteArray> treeOf(const QString &directory)
{
    QMap<QString, QByteArray> tree;
    const QDir root(directory);
    // Hidden and system entries count too; symbolic links are listed but not descended into, since
    // FollowSymlinks is not given.
    QDirIterator it(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray content;
        if (info.isSymLink()) {
            // A link's value is its target after '-> ', so two trees match only when their links
            // point the same way; directories get '<dir>' and unreadable files empty bytes.
            content = "-> " + info.symLinkTarget().toUtf8();
        } else if (info.isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                content = file.readAll();
        } else {
            content = "<dir>";
        }
        // Keys are relative paths with '/' and QMap keeps them sorted, so equal trees compare
        // equal whatever order the iterator took.
        tree.insert(root.relativeFilePath(path), content);
    }
    return tree;
}

void createPersonTable(const QString &directory, int rows, const QString &name)
{
    TTable t;
    t.setDatabaseName(directory);
    t.setTableName(name);
    // Two columns, a long Id and a 40-character Name, with a unique primary index on Id.
    t.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0}, {u"Name"_s, TFieldType::Alpha, 40}};
    t.indexDefs() = {{QString(), u"Id"_s, ixPrimary | ixUnique}};
    t.createTable();
    t.open();
    // Rows are posted while this batch lives, and it is committed after the last one.
    TEngineBatch batch;
    for (int id = 1; id <= rows; ++id) {
        t.insert();
        t.setFieldValue(u"Id"_s, id);
        // Names hold a non-ASCII letter, e.g. 'Zeile 3 Müller' for Id 3.
        t.setFieldValue(u"Name"_s, u"Zeile %1 Müller"_s.arg(id));
        t.post();
    }
    batch.commit();
}

int tableRows(const QString &directory, const QString &name)
{
    TTable t;
    t.setDatabaseName(directory);
    t.setTableName(name);
    t.open();
    // The table must already exist in directory; the count is that of the opened table.
    return t.recordCount();
}
