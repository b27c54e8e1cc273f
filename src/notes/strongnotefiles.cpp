#include "notes/strongnotefiles.h"

#include "core/atomicfile.h"

#include <QDir>
#include <QFileInfo>

namespace zep {

namespace {

QString digits(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0')).right(width);
}

} // namespace

StrongNoteLayout StrongNoteLayout::dictionary(const QString &notesDir, const QString &name,
                                              QChar letter)
{
    StrongNoteLayout l;
    l.dir = notesDir;
    l.prefix = name;
    l.letter = letter;
    l.keyLength = 5;
    return l;
}

StrongNoteLayout StrongNoteLayout::user(const QString &programDir, const QString &name,
                                        QChar language)
{
    StrongNoteLayout l;
    l.dir = QDir(programDir).filePath(name + QStringLiteral(".s"));
    l.prefix = QString(language);
    l.letter = language;
    l.extension = QStringLiteral("txt");
    l.keyLength = 7;
    return l;
}

QString StrongNoteLayout::groupDir(int n) const
{
    return QDir(dir).filePath(prefix + digits(n / 3000 * 3, 2));
}

QString StrongNoteLayout::filePath(int n) const
{
    QString file = QString(letter) + digits(n / 50 * 50, 5);
    if (!extension.isEmpty())
        file += QLatin1Char('.') + extension;
    return QDir(groupDir(n)).filePath(file);
}

QString StrongNoteLayout::key(int n) const
{
    return (keyLength > 5 ? QString(keyLength - 5, QLatin1Char('0')) : QString()) + digits(n, 5);
}

bool StrongNoteLayout::isKeyLine(const QString &line) const
{
    return line.size() == keyLength && line.at(0).isDigit();
}

bool writeStrongNoteDatabase(const StrongNoteLayout &layout, const QMap<int, QStringList> &notes,
                             QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString currentFile;
    QString text;
    auto flush = [&]() {
        if (currentFile.isEmpty())
            return true;
        const QString group = QFileInfo(currentFile).path();
        if (!QDir().mkpath(group))
            return fail(QStringLiteral("Cannot create Directory ") + group);
        return writeFileAtomically(currentFile, text.toUtf8(), error);
    };
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        const int n = it.key();
        if (n < 1 || n > StrongNoteLayout::kMaxNumber)
            return fail(QStringLiteral("Strong number %1 is outside 1..99999").arg(n));
        const QString file = layout.filePath(n);
        if (file != currentFile) {
            if (!flush())
                return false;
            currentFile = file;
            text.clear();
        }
        text += layout.key(n) + QStringLiteral("\r\n");
        for (QString line : it.value()) {
            line.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (layout.isKeyLine(line))
                line += QLatin1Char(' ');
            text += line + QStringLiteral("\r\n");
        }
    }
    return flush();
}

} // namespace zep
