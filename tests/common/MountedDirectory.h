#pragma once
// Directories with the failures of real disks, for tests of full disks and
// read-only databases: a small tmpfs, and a read-only bind mount. Both need
// the right to mount (root, or a user namespace that grants it); without it
// the object is not usable and skipReason() says why, so that the test can
// GTEST_SKIP. The mount is always undone in the destructor.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;

class TMountedDirectory
{
public:
    struct TSmallDisk { const char *size; };           // a tmpfs of `size` ("2m")
    struct TReadOnlyView { QString source; };           // `source` again, read-only

    explicit TMountedDirectory(TSmallDisk disk)
    {
        prepare();
        TMountedDirectory &d = *this;
        const char *size = disk.size;
#ifdef Q_OS_LINUX
        const QByteArray options = QByteArray("size=") + size;
        if (d.m_base.isValid()
            && ::mount("tmpfs", d.target().constData(), "tmpfs", 0, options.constData()) == 0)
            d.m_mounted = true;
        else
            d.m_reason = u"Ein tmpfs kann hier nicht eingehängt werden: "_s + QString::fromLocal8Bit(strerror(errno));
#else
        d.m_reason = u"tmpfs gibt es nur unter Linux."_s;
#endif
    }

    explicit TMountedDirectory(const TReadOnlyView &view)
    {
        prepare();
        TMountedDirectory &d = *this;
        const QString &source = view.source;
#ifdef Q_OS_LINUX
        const QByteArray src = QFile::encodeName(source);
        if (d.m_base.isValid() && ::mount(src.constData(), d.target().constData(), nullptr, MS_BIND, nullptr) == 0) {
            d.m_mounted = true;
            if (::mount(nullptr, d.target().constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                d.m_reason = u"Die Bindung kann nicht schreibgeschützt werden: "_s
                             + QString::fromLocal8Bit(strerror(errno));
        } else {
            d.m_reason = u"Ein Verzeichnis kann hier nicht gebunden werden: "_s + QString::fromLocal8Bit(strerror(errno));
        }
#else
        Q_UNUSED(source);
        d.m_reason = u"Bind-Mounts gibt es nur unter Linux."_s;
#endif
    }
    TMountedDirectory(const TMountedDirectory &) = delete;
    TMountedDirectory &operator=(const TMountedDirectory &) = delete;
    ~TMountedDirectory()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(target().constData(), MNT_DETACH);
#endif
    }

    bool usable() const { return m_mounted && m_reason.isEmpty(); }
    std::string skipReason() const { return m_reason.toStdString(); }
    QString path() const { return m_base.filePath(u"mnt"_s); }
    QString filePath(const QString &name) const { return QDir(path()).filePath(name); }

    // Writes a file until the disk takes no more byte, then gives back
    // `leaveBytes`: afterwards a write that needs more than that fails with
    // ENOSPC.
    void fill(qint64 leaveBytes = 0) const
    {
        QFile filler(filePath(u"filler"_s));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {}
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {}
        if (leaveBytes > 0)
            filler.resize(std::max<qint64>(0, filler.size() - leaveBytes));
    }
    // Frees what fill() took.
    void unfill() const { QFile::remove(filePath(u"filler"_s)); }

private:
    void prepare() { QDir(m_base.path()).mkdir(u"mnt"_s); }
    QByteArray target() const { return QFile::encodeName(path()); }

    QTemporaryDir m_base;
    bool m_mounted = false;
    QString m_reason;
};
