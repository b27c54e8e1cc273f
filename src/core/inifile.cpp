#include "core/inifile.h"

#include "core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zep {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value is written bare unless a line could not carry it back unchanged.
bool needsQuoting(const QString &v)
{
    if (v.isEmpty())
        return false;
    if (v.front().isSpace() || v.back().isSpace() || v.front() == QLatin1Char('"'))
        return true;
    for (QChar c : v) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0))
            return true;
    }
    return false;
}

QString quote(const QString &v)
{
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case 0:
            out += QStringLiteral("\\0");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString unquote(const QString &v)
{
    if (v.size() < 2 || v.front() != QLatin1Char('"') || v.back() != QLatin1Char('"'))
        return v;
    QString out;
    const qsizetype end = v.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        QChar c = v.at(i);
        if (c == QLatin1Char('\\') && i + 1 < end) {
            const QChar n = v.at(++i);
            switch (n.unicode()) {
            case 'n':
                c = QLatin1Char('\n');
                break;
            case 'r':
                c = QLatin1Char('\r');
                break;
            case '0':
                c = QChar(0);
                break;
            default:
                c = n;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

bool IniFile::existsOnDisk() const
{
    return !m_path.isEmpty() && QFileInfo(m_path).isFile();
}

bool IniFile::load(QString *error)
{
    m_sections.clear();
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return false;
    }
    if (!QFileInfo::exists(m_path))
        return true;
    QByteArray data;
    if (!readWholeFile(m_path, data, error))
        return false;
    parse(data);
    return true;
}

bool IniFile::save(QString *error) const
{
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return false;
    }
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create directory ") + dir;
        return false;
    }
    return writeFileAtomically(m_path, toText(), error);
}

void IniFile::parse(const QByteArray &bytes)
{
    m_sections.clear();
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Files written elsewhere may be in a single-byte code page: take those bytes as Latin-1
    // rather than losing them to replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(text);
    if (utf8.hasError())
        decoded = QString::fromLatin1(text);
    Section *current = nullptr;
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close < 0)
                continue;
            current = &sectionForWrite(trimmed.mid(1, close - 1).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || current == nullptr)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        const QString value = unquote(line.mid(eq + 1).trimmed());
        bool found = false;
        for (Entry &e : current->entries) {
            if (sameName(e.key, key)) {
                e.value = value;
                found = true;
                break;
            }
        }
        if (!found)
            current->entries.append({key, value});
    }
}

QByteArray IniFile::toText() const
{
    QByteArray out;
    for (const Section &s : m_sections) {
        if (!out.isEmpty())
            out += '\n';
        out += '[' + s.name.toUtf8() + "]\n";
        for (const Entry &e : s.entries) {
            out += e.key.toUtf8() + '=';
            out += (needsQuoting(e.value) ? quote(e.value) : e.value).toUtf8();
            out += '\n';
        }
    }
    return out;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

IniFile::Section &IniFile::sectionForWrite(const QString &name)
{
    for (Section &s : m_sections) {
        if (sameName(s.name, name))
            return s;
    }
    m_sections.append({name, {}});
    return m_sections.back();
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry &e : s->entries) {
        if (sameName(e.key, key))
            return &e;
    }
    return nullptr;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries)
            out << e.key;
    }
    return out;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

qint32 IniFile::readInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return defaultValue;
    QString v = e->value.trimmed();
    bool ok = false;
    qint64 n = 0;
    bool negative = false;
    if (v.startsWith(QLatin1Char('-'))) {
        negative = true;
        v.remove(0, 1);
    }
    if (v.startsWith(QLatin1Char('$')))
        n = v.mid(1).toLongLong(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toLongLong(&ok, 16);
    else if (!v.isEmpty() && v.front().isDigit())
        n = v.toLongLong(&ok, 10);
    if (!ok)
        return defaultValue;
    if (negative)
        n = -n;
    // Hex values up to 32 bits are taken as the bit pattern, as colour values are written.
    if (n > 0xFFFFFFFFLL || n < -0x80000000LL)
        return defaultValue;
    if (n > 0x7FFFFFFFLL)
        return static_cast<qint32>(static_cast<quint32>(n));
    return static_cast<qint32>(n);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return defaultValue;
    const QString v = e->value.trimmed();
    if (sameName(v, QStringLiteral("true")))
        return true;
    if (sameName(v, QStringLiteral("false")))
        return false;
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionForWrite(section);
    for (Entry &e : s.entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    s.entries.append({key, value});
}

void IniFile::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    for (Section &s : m_sections) {
        if (sameName(s.name, section)) {
            s.entries.removeIf([&](const Entry &e) { return sameName(e.key, key); });
            return;
        }
    }
}

void IniFile::eraseSection(const QString &section)
{
    m_sections.removeIf([&](const Section &s) { return sameName(s.name, section); });
}

} // namespace zep
