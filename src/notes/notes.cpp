#include "notes/notes.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "textdb/calcpos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace zep {

namespace {

constexpr int kNewTestamentVerses = 7957;

QString upperCode(const QString &code)
{
    return displayBookCode(code.trimmed().toUpper());
}

} // namespace

QString decodeNotesText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QStringList splitNoteLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString notesFileDamage(const QByteArray &bytes, const QStringList &lines,
                        const std::function<bool(const QString &)> &isKeyLine,
                        const std::function<int(const QString &)> &keyOf)
{
    if (bytes.contains('\0'))
        return QStringLiteral("it is not a text file.");
    int previous = -1;
    for (const QString &line : lines) {
        if (!isKeyLine(line))
            continue;
        const int k = keyOf(line);
        if (k <= previous)
            return QStringLiteral("its notes are out of order.");
        previous = k;
    }
    return {};
}

Tnotes::Tnotes(MessageSink &messages) : m_messages(messages) {}

void Tnotes::setKind(char kind)
{
    if (kind != m_kind)
        setOpen(false);
    m_kind = kind;
}

void Tnotes::setDBDir(const QString &dir)
{
    if (dir != m_dir)
        setOpen(false);
    m_dir = dir;
}

void Tnotes::setVersesPerFile(int count)
{
    if (count < 1)
        count = 50;
    if (count != m_versesPerFile)
        setOpen(false);
    m_versesPerFile = count;
}

void Tnotes::setPassage(const TPassageRef &p)
{
    m_passage = p;
    // the loaded file serves every verse it holds
    const QString path = filePath();
    if (m_open && path != m_openPath)
        setOpen(false);
    if (path != m_failedPath)
        m_failedPath.clear();
}

void Tnotes::setOpen(bool open)
{
    if (!open) {
        m_open = false;
        m_openPath.clear();
        m_lines.clear();
        return;
    }
    const QString path = filePath();
    if (m_open && path == m_openPath)
        return;
    m_open = false;
    m_openPath.clear();
    m_lines.clear();
    if (path.isEmpty() || !QFileInfo::exists(path) || path == m_failedPath)
        return;
    if (!load(path, m_lines)) {
        m_lines.clear();
        m_failedPath = path; // told once, not at every paint
        return;
    }
    m_open = true;
    m_openPath = path;
}

void Tnotes::report(const QString &text)
{
    m_messages.show(MessageKind::Information, QStringLiteral("Error"), text);
}

bool Tnotes::load(const QString &path, QStringList &lines)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        m_error = 1;
        report(QStringLiteral("Open Error ") + path);
        return false;
    }
    lines = splitNoteLines(decodeNotesText(bytes));
    const QString damage = notesFileDamage(
        bytes, lines, [this](const QString &l) { return isKeyLine(l); }, &Tnotes::lineKey);
    if (!damage.isEmpty()) {
        m_error = 3;
        m_messages.error(QStringLiteral("The notes file ") + path +
                         QStringLiteral(" is damaged: ") + damage);
        lines.clear();
        return false;
    }
    return true;
}

QString Tnotes::fiveDigits(int n)
{
    return QString::number(n).rightJustified(5, QLatin1Char('0')).right(5);
}

QString Tnotes::bookDirName(const QString &code)
{
    return code.compare(QLatin1String("LUK"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LUC")
                                                                        : code;
}

int Tnotes::verseIndex(const TCalcpos &table, const TPassageRef &p)
{
    int mat = 0;
    int book = 0;
    const QString code = upperCode(p.Bks);
    for (int b = 1; b <= table.bookCount(); ++b) {
        const QString c = upperCode(table.book(b).Code);
        if (c == QLatin1String("MAT") && mat == 0)
            mat = b;
        if (c == code && book == 0)
            book = b;
    }
    if (mat == 0 || book == 0)
        return 0;
    const bool newTestament = book >= mat;
    int index = newTestament ? 0 : kNewTestamentVerses;
    for (int r = 0; r < table.recordCount(); ++r) {
        const TChapterRec &rec = table.record(r);
        if (rec.Book == book && rec.Chapter == p.Chapter)
            return index + p.Verse;
        if (rec.Book < 1)
            continue;
        if (newTestament ? rec.Book >= mat : rec.Book < mat)
            index += rec.Verses;
    }
    return 0;
}

int Tnotes::key() const
{
    if (m_kind == NotesFile)
        return m_passage.Verse;
    if (!m_books)
        return -1;
    const int index = verseIndex(*m_books, m_passage);
    return index > 0 ? index : -1;
}

QString Tnotes::filePath() const
{
    if (m_dir.isEmpty())
        return QString();
    if (m_kind == NotesFile) {
        if (m_passage.Bks.isEmpty())
            return QString();
        return QDir(m_dir).filePath(bookDirName(m_passage.Bks) + QLatin1Char('/') +
                                    fiveDigits(m_passage.Chapter) + QStringLiteral(".vs"));
    }
    const int k = key();
    if (k < 0)
        return QString();
    const QString group =
        QString::number(k / 3000 * 3).rightJustified(2, QLatin1Char('0')).right(2);
    QString dir = m_dir;
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + group + QStringLiteral("/V") + fiveDigits(k / m_versesPerFile * m_versesPerFile);
}

QString Tnotes::logPath() const
{
    return QDir(m_dir).filePath(QStringLiteral("log.txt"));
}

bool Tnotes::isKeyLine(const QString &line) const
{
    if (line.size() < 5)
        return false;
    for (int i = 0; i < 5; ++i)
        if (line.at(i) < QLatin1Char('0') || line.at(i) > QLatin1Char('9'))
            return false;
    return m_kind != NotesFile || line.startsWith(QLatin1String("00"));
}

int Tnotes::lineKey(const QString &line)
{
    return line.left(5).toInt();
}

QString Tnotes::keyText(int k) const
{
    return fiveDigits(k);
}

QString Tnotes::convertMarkup(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool bold = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size() &&
            (text.at(i + 1) == QLatin1Char('#') || text.at(i + 1) == QLatin1Char('\\'))) {
            out += QChar(2);
            bold = !bold;
            ++i;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QChar(25);
        } else if (c == QLatin1Char('\r')) {
            if (bold)
                out += QChar(2);
            bold = false;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

QString Tnotes::ReadNote()
{
    const QString text = storedNote();
    return m_kind == VerseNotes && text != QLatin1String("\r") ? convertMarkup(text) : text;
}

QString Tnotes::storedNote()
{
    const int wanted = key();
    if (wanted < 0)
        return QString();
    setOpen(true);
    if (!m_open)
        return QString();
    bool found = false;
    QStringList note;
    m_difVs = -1;
    for (const QString &line : std::as_const(m_lines)) {
        if (found) {
            if (isKeyLine(line))
                break;
            note << line;
            continue;
        }
        if (!isKeyLine(line))
            continue;
        m_difVs = lineKey(line) - wanted;
        if (m_difVs > 0)
            break;
        if (m_difVs == 0)
            found = true;
    }
    if (!found)
        return QString();
    QString text = note.join(QLatin1Char('\r'));
    if (text.isEmpty())
        return QStringLiteral("\r");
    return text;
}

QString Tnotes::noteAt(const TPassageRef &p)
{
    setPassage(p);
    return ReadNote();
}

QString Tnotes::logLine(const TPassageRef &p, int verse, const QDateTime &when, const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // one line per save: the note's own line breaks become blanks here
    QString flat = text;
    flat.replace(lineEnd, QStringLiteral(" "));
    const QString book = p.Bka.isEmpty() ? p.Bks : p.Bka;
    return book + QLatin1Char('\t') + QString::number(p.Chapter) + QLatin1Char('\t') +
           QString::number(verse) + QLatin1Char('\t') +
           when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\t') + flat;
}

bool Tnotes::SaveNote(int verse, const QString &text)
{
    m_error = 0;
    TPassageRef p = m_passage;
    p.Verse = qint16(verse);
    setPassage(p);
    const int wanted = key();
    const QString path = filePath();
    if (wanted < 0 || path.isEmpty()) {
        m_error = 4;
        m_messages.error(QStringLiteral("The note of ") + FormatPassage(p) +
                         QStringLiteral(" has no place in ") + m_dir);
        return false;
    }
    const QString dir = QFileInfo(path).path();
    if (!QDir().mkpath(dir)) {
        m_error = 2;
        report(QStringLiteral("Cannot create Directory ") + dir);
        return false;
    }
    QStringList old;
    if (QFileInfo::exists(path) && !load(path, old))
        return false;

    // Unordered key lines would make the note land twice: such a file is left as it is.
    int previous = -1;
    for (const QString &line : std::as_const(old)) {
        if (!isKeyLine(line))
            continue;
        const int k = lineKey(line);
        if (k <= previous) {
            m_error = 3;
            m_messages.error(QStringLiteral("The notes file ") + path +
                             QStringLiteral(" is damaged: its notes are out of order. "
                                            "The note was not saved."));
            return false;
        }
        previous = k;
    }

    QStringList out;
    int i = 0;
    for (; i < old.size(); ++i) {
        if (isKeyLine(old.at(i)) && lineKey(old.at(i)) >= wanted)
            break;
        out << old.at(i);
    }
    out << keyText(wanted);
    QStringList textLines = splitNoteLines(text);
    if (textLines.isEmpty())
        textLines << QString();
    for (QString line : std::as_const(textLines)) {
        // a text line that reads as a key would split the note
        if (isKeyLine(line))
            line.prepend(QLatin1Char(' '));
        out << line;
    }
    if (i < old.size() && lineKey(old.at(i)) == wanted) {
        for (++i; i < old.size() && !isKeyLine(old.at(i)); ++i) {
        }
    }
    for (; i < old.size(); ++i)
        out << old.at(i);

    QString error;
    const QByteArray bytes = (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!writeFileAtomically(path, bytes, &error)) {
        m_error = 2;
        report(QStringLiteral("Write Error ") + path);
        return false;
    }
    m_lines = out;
    m_open = true;
    m_openPath = path;

    const QString log = logPath();
    QDir().mkpath(QFileInfo(log).path());
    QFile f(log);
    const QByteArray line = (logLine(p, verse, now(), text) + QStringLiteral("\r\n")).toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line) != line.size()) {
        m_error = 2;
        report(QStringLiteral("Write Error ") + log);
        // the note itself is saved
    }
    return true;
}

QString notesSourceDir(const QString &programDir, const QString &name, QChar extension)
{
    const QDir dir(programDir);
    const QString upper = name + QLatin1Char('.') + extension.toUpper();
    const QString lower = name + QLatin1Char('.') + extension.toLower();
    if (!QFileInfo(dir.filePath(upper)).isDir() && QFileInfo(dir.filePath(lower)).isDir())
        return dir.filePath(lower);
    return dir.filePath(upper);
}

NotesSources scanNotesSources(const QString &programDir, const QString &notesDir)
{
    NotesSources found;
    const QDir program(programDir);
    const QFileInfoList entries =
        program.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &e : entries) {
        const QString suffix = e.suffix().toUpper();
        if (suffix == QLatin1String("N"))
            found.verseNotes.append({e.completeBaseName(), QLatin1Char('N'), e.filePath(), 50});
        else if (suffix == QLatin1String("S"))
            found.strongNotes.append({e.completeBaseName(), QLatin1Char('S'), e.filePath(), 50});
    }

    static const QRegularExpression fileName(QStringLiteral("^.000..(\\..*)?$"));
    const QDir notes(notesDir);
    const QFileInfoList dbs =
        notes.isEmpty() || notesDir.isEmpty()
            ? QFileInfoList()
            : notes.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &d : dbs) {
        const QString name = d.fileName();
        if (name.size() < 3 || !name.endsWith(QLatin1String("00")) || name.at(1).isDigit())
            continue;
        QStringList files;
        for (const QString &f :
             QDir(d.filePath()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (fileName.match(f).hasMatch())
                files << f;
        if (files.isEmpty())
            continue;
        const QChar first = files.first().at(0).toUpper();
        const QString base = name.left(name.size() - 2);
        if (first == QLatin1Char('G') || first == QLatin1Char('H')) {
            found.strongNotes.append({base, first, notesDir, 50});
        } else if (first != QLatin1Char('T')) {
            int perFile = 50;
            if (files.size() > 1) {
                bool ok = false;
                const int n = files.at(1).mid(1, 5).toInt(&ok);
                if (ok && n > 0)
                    perFile = n;
            }
            found.verseNotes.append({base, first, notesDir, perFile});
        }
    }
    return found;
}

} // namespace zep
