#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zep {

// One ini document: sections of key=value lines. Section and key names compare without case;
// the spelling of the first write is kept. Integers and booleans are stored as decimal
// integers, texts as they are (quoted with escapes only when they would not survive a line).
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path) : m_path(path) {}

    // Reads the file at path(). A missing file gives an empty document and returns true; an
    // unreadable one returns false (the document stays empty).
    bool load(QString *error = nullptr);
    // Writes the whole document atomically to path(), creating missing directories.
    bool save(QString *error = nullptr) const;

    void parse(const QByteArray &text);
    QByteArray toText() const;

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    bool existsOnDisk() const;

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // Decimal, "$hex" or "0xhex"; the default when missing or not a 32-bit integer.
    qint32 readInteger(const QString &section, const QString &key, qint32 defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint32 value);
    void writeBool(const QString &section, const QString &key, bool value);

    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);
    void clear() { m_sections.clear(); }
    bool isEmpty() const { return m_sections.isEmpty(); }

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    const Section *findSection(const QString &name) const;
    Section &sectionForWrite(const QString &name);
    const Entry *findEntry(const QString &section, const QString &key) const;

    QString m_path;
    QList<Section> m_sections;
};

} // namespace zep
