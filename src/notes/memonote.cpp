#include "notes/memonote.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "notes/notes.h"

#include <QDir>
#include <QFileInfo>

namespace zep {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QList<StrongNoteDb> strongNoteDatabases(const QList<NotesSource> &found, const QStringList &checked)
{
    QList<StrongNoteDb> dbs;
    for (const NotesSource &s : found)
        dbs.append({s.name, s.kind.toUpper(),
                    checked.isEmpty() || checked.contains(s.name, Qt::CaseInsensitive)});
    return dbs;
}

QStringList checkedStrongNoteNames(const QList<StrongNoteDb> &dbs)
{
    QStringList names;
    for (const StrongNoteDb &db : dbs)
        if (db.checked)
            names << db.name;
    return names;
}

QList<StrongNoteLine> renderStrongNote(const QStringList &lines)
{
    QList<StrongNoteLine> out;
    bool green = false;
    bool bold = false;
    bool italic = false;
    for (const QString &line : lines) {
        StrongNoteLine spans;
        QString run;
        auto flush = [&](bool ref = false) {
            if (run.isEmpty())
                return;
            StrongNoteSpan s{run, green || ref, bold, italic, ref};
            if (!ref && !spans.isEmpty() && !spans.last().strongRef &&
                spans.last().green == s.green && spans.last().bold == s.bold &&
                spans.last().italic == s.italic)
                spans.last().text += run;
            else
                spans << s;
            run.clear();
        };
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            const QChar next = i + 1 < line.size() ? line.at(i + 1) : QChar();
            if (c == QLatin1Char('(') && next == QLatin1Char('\\')) {
                flush();
                italic = true;
                ++i;
            } else if (c == QLatin1Char('\\') && next == QLatin1Char('\\')) {
                flush();
                green = !green;
                ++i;
            } else if (c == QLatin1Char('\\') && next == QLatin1Char('@')) {
                flush();
                bold = !bold;
                ++i;
            } else if (c == QLatin1Char('\\') && next == QLatin1Char(')')) {
                flush();
                italic = false;
                ++i;
            } else if ((c == QLatin1Char('G') || c == QLatin1Char('H')) && isDigit(next)) {
                flush();
                run += c;
                for (++i; i < line.size() && isDigit(line.at(i)); ++i)
                    run += line.at(i);
                --i;
                flush(true);
            } else {
                run += c;
            }
        }
        flush();
        out << spans;
    }
    return out;
}

TmemoNote::TmemoNote(MessageSink &messages, const QString &programDir, const QString &notesDir)
    : m_messages(messages), m_programDir(programDir), m_notesDir(notesDir)
{
}

bool TmemoNote::serves(const StrongNoteDb &db, QChar language)
{
    return db.isUser() || db.isBuiltIn() || db.kind.toUpper() == language.toUpper();
}

StrongNoteLayout TmemoNote::layout(const StrongNoteDb &db, QChar language) const
{
    if (db.isUser()) {
        // created as name + ".s"; an older copy may have named it ".S"
        StrongNoteLayout l = StrongNoteLayout::user(m_programDir, db.name, language.toUpper());
        const QString upper = QDir(m_programDir).filePath(db.name + QStringLiteral(".S"));
        if (!QFileInfo(l.dir).isDir() && QFileInfo(upper).isDir())
            l.dir = upper;
        return l;
    }
    if (db.isBuiltIn()) {
        const QChar letter = language.toUpper();
        return StrongNoteLayout::dictionary(m_notesDir,
                                            letter == QLatin1Char('H') ? QStringLiteral("HEBREW")
                                                                       : QStringLiteral("GREEK"),
                                            letter);
    }
    return StrongNoteLayout::dictionary(m_notesDir, db.name, db.kind.toUpper());
}

QString TmemoNote::header(const StrongNoteDb &db)
{
    if (db.isUser())
        return QStringLiteral("____ [ ") + db.name + QStringLiteral(" ] ____");
    return QStringLiteral("_____") + db.name + QStringLiteral("_____");
}

quint32 TmemoNote::headerColour(const StrongNoteDb &db)
{
    return db.isUser() ? kUserHeaderColour : kDictionaryHeaderColour;
}

bool TmemoNote::exists(const StrongNoteDb &db, QChar language, int n) const
{
    if (n < 1 || n > StrongNoteLayout::kMaxNumber)
        return false;
    return QFileInfo(layout(db, language).filePath(n)).isFile();
}

bool TmemoNote::loadLines(const QString &path, QStringList &lines, QByteArray *read)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        m_error = 1;
        m_messages.show(MessageKind::Information, QStringLiteral("Error"),
                        QStringLiteral("Open Error ") + path);
        return false;
    }
    lines = splitNoteLines(decodeNotesText(bytes));
    if (read)
        *read = bytes;
    return true;
}

int TmemoNote::keyValue(const QString &line)
{
    int v = 0;
    for (QChar c : line) {
        if (!isDigit(c))
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

std::optional<QStringList> TmemoNote::readNote(const StrongNoteDb &db, QChar language, int n)
{
    m_error = 0;
    if (n < 1 || n > StrongNoteLayout::kMaxNumber) {
        m_error = 3;
        return std::nullopt;
    }
    const StrongNoteLayout l = layout(db, language);
    m_dbDir = l.dir;
    const QString path = l.filePath(n);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QStringList lines;
    m_isOpen = true;
    QByteArray bytes;
    const bool read = loadLines(path, lines, &bytes);
    m_isOpen = false;
    if (!read)
        return std::nullopt;
    const QString damage = notesFileDamage(
        bytes, lines, [&l](const QString &line) { return l.isKeyLine(line); }, &keyValue);
    if (!damage.isEmpty()) {
        m_error = 3;
        m_messages.error(QStringLiteral("The notes file ") + path +
                         QStringLiteral(" is damaged: ") + damage);
        return std::nullopt;
    }
    std::optional<QStringList> note;
    m_difVs = -1;
    for (const QString &line : std::as_const(lines)) {
        if (note) {
            if (l.isKeyLine(line))
                break;
            note->append(line);
            continue;
        }
        if (!l.isKeyLine(line))
            continue;
        m_difVs = keyValue(line) - n;
        if (m_difVs > 0)
            break;
        if (m_difVs == 0)
            note = QStringList();
    }
    return note;
}

bool TmemoNote::saveNote(const StrongNoteDb &db, QChar language, int n, const QStringList &lines)
{
    m_error = 0;
    if (n < 1 || n > StrongNoteLayout::kMaxNumber) {
        m_error = 3;
        return false;
    }
    const StrongNoteLayout l = layout(db, language);
    m_dbDir = l.dir;
    const QString path = l.filePath(n);
    QStringList old;
    if (QFileInfo::exists(path) && !loadLines(path, old))
        return false;

    QStringList out;
    int i = 0;
    for (; i < old.size(); ++i) {
        if (l.isKeyLine(old.at(i)) && keyValue(old.at(i)) >= n)
            break;
        out << old.at(i);
    }
    out << l.key(n);
    for (QString line : lines) {
        line.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (l.isKeyLine(line))
            line += QLatin1Char(' ');
        out << line;
    }
    if (i < old.size() && keyValue(old.at(i)) == n)
        for (++i; i < old.size() && !l.isKeyLine(old.at(i)); ++i) {
        }
    for (; i < old.size(); ++i)
        out << old.at(i);

    const QString group = l.groupDir(n);
    if (!QDir().mkpath(group)) {
        m_error = 2;
        m_messages.show(MessageKind::Information, QStringLiteral("Error"),
                        QStringLiteral("Cannot create Directory ") + group);
        return false;
    }
    const QByteArray bytes = (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!writeFileAtomically(path, bytes)) {
        m_error = 2;
        m_messages.show(MessageKind::Information, QStringLiteral("Error"),
                        QStringLiteral("Write Error ") + path);
        return false;
    }
    return true;
}

} // namespace zep
