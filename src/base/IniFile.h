#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A settings file in the common ini form: "[Section]" lines, then
// "Key=Value" lines. The file is read once when the object is made; writes
// change the copy in memory until updateFile() replaces the file.
//
// Section and key names compare without regard to case. A value is trimmed,
// and one pair of enclosing single or double quotes is removed when read
// (new databases write "Titel='Familie Meier'"). Lines starting with ";" or
// "#" are comments and are kept where they stand. A file that is not valid
// UTF-8 is read as Windows-1252; the file is always written as UTF-8.
//
// Typed reads never fail: a missing key or a value that does not parse
// yields the caller's default. Booleans are written as "1" and "0" and read
// as integers (non-zero is true); "true"/"false" are accepted as well.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }
    // The file existed and could be read when the object was made.
    bool wasRead() const { return m_wasRead; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    double readFloat(const QString &section, const QString &key, double defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Section names in file order; keys of one section in file order.
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // Writes the file (UTF-8) through a temporary file that replaces it only
    // when completely written. False when it could not be written; the old
    // file is then unchanged, and errorString() names the file and the cause.
    // A file whose bytes would not change is not written at all (a read-only
    // or full disk then costs nothing).
    bool updateFile();
    QString errorString() const { return m_error; }

private:
    struct TLine
    {
        QString key;        // empty for a comment or blank line
        QString value;      // for a comment: the whole line
    };
    struct TSection
    {
        QString name;
        QList<TLine> lines;
    };

    void parse(const QString &text);
    const TSection *findSection(const QString &name) const;
    TSection *findSection(const QString &name);
    const TLine *findKey(const QString &section, const QString &key) const;

    QString m_fileName;
    bool m_wasRead = false;
    QByteArray m_readBytes;   // the file as read, to know when a write changes nothing
    QString m_error;          // of the last updateFile()
    QList<TSection> m_sections;   // the first may be unnamed: lines before any section
};
