#include "userwork/userwork.h"

#include "app/settings.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "notes/memonote.h"
#include "notes/notes.h"
#include "textdb/editlog.h"
#include "textdb/intlin.h"
#include "textdb/rowtext.h"
#include "textdb/selectorfile.h"
#include "textdb/sublinearedit.h"
#include "textdb/wordid.h"
#include "userwork/userworklinks.h"
#include "userwork/userworktext.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

namespace zep {

namespace {

const QString kWordListSuffix = QStringLiteral(".wl");

QString rowOf(const TintLin &lin, int slot)
{
    QString name = lin.Wl.slot(slot).fileName;
    if (name.endsWith(kWordListSuffix, Qt::CaseInsensitive))
        name.chop(kWordListSuffix.size());
    return name;
}

int slotOfRow(const TintLin &lin, const QString &row)
{
    for (int s = 1; s < lin.Wl.count; ++s)
        if (rowOf(lin, s) == row && !lin.Selectors[size_t(s)].bytes.isEmpty())
            return s;
    return -1;
}

// What a place of a sublinear shows: its rendering, or nothing of its own (selector 255).
std::optional<QByteArray> placeState(const TintLin &lin, int slot, qint32 place)
{
    const quint8 sel = lin.Selectors[size_t(slot)].at(place);
    if (sel == kNonEntry)
        return std::nullopt;
    return lin.EntryText(slot, lin.Gs.at(place), sel);
}

// The sublinear of `slot` as built, over the loaded text's stream; null when the text has no
// copy of it or the copy does not fit the stream.
std::unique_ptr<TintLin> loadBuilt(const TintLin &lin, int slot)
{
    const QString dir = builtRenderingsDir(lin.DataDir);
    const QString fileName = lin.Wl.slot(slot).fileName;
    if (!QFileInfo::exists(dir + fileName) || !QFileInfo::exists(dir + selectorFileName(fileName)))
        return nullptr;
    auto built = std::make_unique<TintLin>();
    built->InterlinearDir = lin.InterlinearDir;
    built->setMainText(lin.MainTextName);
    built->DataDir = dir;
    built->Wl.slot(slot).fileName = fileName;
    built->Gs = lin.Gs;
    if (built->LoadSublinear(slot) != 0 ||
        built->Selectors[size_t(slot)].bytes.size() != lin.Selectors[size_t(slot)].bytes.size())
        return nullptr;
    return built;
}

// Whether the sublinear's files are still those the builder made: then no place was edited.
bool sameAsBuilt(const TintLin &lin, int slot)
{
    const QString dir = builtRenderingsDir(lin.DataDir);
    const QString fileName = lin.Wl.slot(slot).fileName;
    for (const QString &name : {fileName, selectorFileName(fileName)}) {
        if (QFileInfo(lin.DataDir + name).size() != QFileInfo(dir + name).size())
            return false;
        QByteArray own;
        QByteArray built;
        if (!readWholeFile(lin.DataDir + name, own) || !readWholeFile(dir + name, built) ||
            own != built)
            return false;
    }
    return true;
}

// The places an edit log names (its second field), in stream order.
QList<qint32> loggedPlaces(const TintLin &lin, int slot)
{
    QByteArray log;
    if (!readWholeFile(EditLog::logPath(lin.DataDir, lin.Wl.slot(slot).fileName), log))
        return {};
    QSet<qint32> places;
    for (const QByteArray &line : log.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        bool ok = false;
        const qint32 place = fields.size() > 1 ? fields[1].trimmed().toInt(&ok) : -1;
        if (ok && place >= 0 && place <= lin.Gs.lastPosition())
            places.insert(place);
    }
    QList<qint32> sorted(places.begin(), places.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString noteForFile(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TPassageRef passageOf(const UserWorkVerse &v)
{
    return settingsPassage(v.book, v.chapter, v.verse, v.suffix);
}

QString itemName(const UserWorkItem &item)
{
    switch (item.kind) {
    case UserWorkItem::Rendering:
        return QStringLiteral("rendering %1/%2 %3").arg(item.text, item.row, item.word);
    case UserWorkItem::VerseNote:
        return QStringLiteral("verse note %1 %2").arg(item.source, item.verse.toString());
    case UserWorkItem::StrongNote:
        return QStringLiteral("Strong note %1 %2").arg(item.source, item.strong);
    case UserWorkItem::Bookmark:
        return QStringLiteral("bookmark %1").arg(item.verse.toString());
    case UserWorkItem::Links:
        return QStringLiteral("links %1/%2 %3")
            .arg(item.translation, item.text, item.verse.toString());
    }
    return {};
}

void notPlaced(UserWorkReport &report, const UserWorkItem &item, const QString &why)
{
    const QString where = item.line > 0 ? QStringLiteral("line %1: ").arg(item.line) : QString();
    report.notPlaced << where + itemName(item) + QStringLiteral(": ") + why;
}

static const QRegularExpression kStrongFile(QStringLiteral("^([GH])[0-9]{5}\\.txt$"),
                                            QRegularExpression::CaseInsensitiveOption);

} // namespace

QString builtRenderingsDir(const QString &dataDir)
{
    QString dir = dataDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("built/");
}

bool keepBuiltRenderings(const QString &dataDir, QString *error)
{
    const QString target = builtRenderingsDir(dataDir);
    if (!QDir().mkpath(target)) {
        if (error)
            *error = QStringLiteral("Cannot create Directory ") + target;
        return false;
    }
    const QDir data(dataDir);
    for (const QString &f :
         data.entryList({QStringLiteral("*.wl"), QStringLiteral("*.wlx")}, QDir::Files)) {
        QFile::remove(target + f);
        if (!QFile::copy(data.filePath(f), target + f)) {
            if (error)
                *error = QStringLiteral("Write Error ") + target + f;
            return false;
        }
    }
    return true;
}

UserWork::UserWork(const AppDirs &dirs, MessageSink &messages) : m_dirs(dirs), m_messages(messages)
{
}

QList<UserWorkItem> UserWork::collect(const QList<TPassageRef> &bookmarks, UserWorkSummary *summary)
{
    QList<UserWorkItem> items;
    collectRenderings(items);
    const qsizetype renderings = items.size();
    collectVerseNotes(items);
    const qsizetype verseNotes = items.size() - renderings;
    collectStrongNotes(items);
    const qsizetype strongNotes = items.size() - renderings - verseNotes;
    collectUserLinks(m_dirs, m_messages, items);
    const qsizetype links = items.size() - renderings - verseNotes - strongNotes;
    for (const TPassageRef &p : bookmarks) {
        UserWorkItem item;
        item.kind = UserWorkItem::Bookmark;
        item.verse = {displayBookCode(p.Bks), p.Chapter, p.Verse, p.VerseSuffix};
        items << item;
    }
    if (summary) {
        summary->renderings = int(renderings);
        summary->verseNotes = int(verseNotes);
        summary->strongNotes = int(strongNotes);
        summary->links = int(links);
        summary->bookmarks = int(bookmarks.size());
    }
    return items;
}

void UserWork::collectRenderings(QList<UserWorkItem> &items)
{
    for (const QString &text : userWorkMainTexts(m_dirs.interlinearDir)) {
        if (!isUserWorkName(text))
            continue;
        const std::unique_ptr<TintLin> lin =
            loadUserWorkText(m_dirs, text, m_messages, WordListDepth::Headers);
        if (!lin)
            continue;
        const WordIds ids(*lin);
        for (int slot = 1; slot < lin->Wl.count; ++slot) {
            const QString row = rowOf(*lin, slot);
            if (!isUserWorkName(row) || sameAsBuilt(*lin, slot) ||
                !lin->LoadSlotEntries(slot, m_messages))
                continue;
            const std::unique_ptr<TintLin> built = loadBuilt(*lin, slot);
            QList<qint32> places;
            if (built) {
                for (qint32 p = 0; p <= lin->Gs.lastPosition(); ++p)
                    if (isWordCode(lin->Gs.at(p)) &&
                        placeState(*lin, slot, p) != placeState(*built, slot, p))
                        places << p;
            } else {
                places = loggedPlaces(*lin, slot);
            }
            const RowTextForm form = RowTextForm::forRow(*lin, slot);
            for (qint32 p : places) {
                const std::optional<WordId> id = ids.idAt(p);
                if (!id)
                    continue;
                UserWorkItem item;
                item.kind = UserWorkItem::Rendering;
                item.text = text;
                item.row = row;
                item.word = id->toString();
                if (const std::optional<QByteArray> shown = placeState(*lin, slot, p))
                    item.rendering = form.shown(*shown);
                items << item;
            }
        }
    }
}

void UserWork::collectVerseNotes(QList<UserWorkItem> &items)
{
    static const QRegularExpression bookDir(QStringLiteral("^[A-Za-z0-9]{3}$"));
    static const QRegularExpression chapterFile(QStringLiteral("^([0-9]{5})\\.vs$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const NotesSources sources = scanNotesSources(m_dirs.programDir, m_dirs.notesDir);
    for (const NotesSource &source : sources.verseNotes) {
        if (source.kind != QLatin1Char('N') || !isUserWorkName(source.name))
            continue;
        Tnotes notes(m_messages);
        notes.setKind(Tnotes::NotesFile);
        notes.setDBDir(source.dir);
        const QDir dir(source.dir);
        for (const QString &book : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!bookDir.match(book).hasMatch())
                continue;
            const QDir chapters(dir.filePath(book));
            for (const QString &file : chapters.entryList(QDir::Files, QDir::Name)) {
                const QRegularExpressionMatch m = chapterFile.match(file);
                const int chapter = m.hasMatch() ? m.captured(1).toInt() : 0;
                if (chapter < 1 || chapter > 255)
                    continue;
                QByteArray bytes;
                if (!readWholeFile(chapters.filePath(file), bytes))
                    continue;
                QList<int> verses;
                for (const QString &line : splitNoteLines(decodeNotesText(bytes))) {
                    bool ok = false;
                    const int verse = line.left(5).toInt(&ok);
                    if (line.size() >= 5 && line.startsWith(QLatin1String("00")) && ok &&
                        !verses.contains(verse))
                        verses << verse;
                }
                for (int verse : verses) {
                    TPassageRef p =
                        settingsPassage(displayBookCode(book.toUpper()), chapter, verse);
                    notes.setPassage(p);
                    const QString note = noteForFile(notes.storedNote());
                    if (note.trimmed().isEmpty())
                        continue;
                    UserWorkItem item;
                    item.kind = UserWorkItem::VerseNote;
                    item.source = source.name;
                    item.verse = {p.Bks, chapter, verse, ' '};
                    item.note = note;
                    items << item;
                }
            }
        }
    }
}

void UserWork::collectStrongNotes(QList<UserWorkItem> &items)
{
    const NotesSources sources = scanNotesSources(m_dirs.programDir, m_dirs.notesDir);
    TmemoNote memo(m_messages, m_dirs.programDir, m_dirs.notesDir);
    for (const NotesSource &source : sources.strongNotes) {
        const StrongNoteDb db{source.name, QLatin1Char('S'), true};
        if (source.kind != QLatin1Char('S') || !db.isUser() || !isUserWorkName(source.name))
            continue;
        for (QChar language : {QLatin1Char('G'), QLatin1Char('H')}) {
            const StrongNoteLayout layout = memo.layout(db, language);
            QStringList files;
            QDirIterator it(layout.dir, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QRegularExpressionMatch m = kStrongFile.match(QFileInfo(path).fileName());
                if (m.hasMatch() && m.captured(1).at(0).toUpper() == language)
                    files << path;
            }
            files.sort();
            QList<int> numbers;
            for (const QString &path : files) {
                QByteArray bytes;
                if (!readWholeFile(path, bytes))
                    continue;
                for (const QString &line : splitNoteLines(decodeNotesText(bytes)))
                    if (layout.isKeyLine(line) && line.toInt() >= 1 &&
                        line.toInt() <= StrongNoteLayout::kMaxNumber)
                        numbers << line.toInt();
            }
            std::sort(numbers.begin(), numbers.end());
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
            for (int n : numbers) {
                const std::optional<QStringList> lines = memo.readNote(db, language, n);
                if (!lines || lines->join(QString()).trimmed().isEmpty())
                    continue;
                UserWorkItem item;
                item.kind = UserWorkItem::StrongNote;
                item.source = source.name;
                item.strong = QString(language) + QString::number(n);
                item.note = lines->join(QLatin1Char('\n'));
                items << item;
            }
        }
    }
}

bool UserWork::exportTo(const QString &path, const QList<TPassageRef> &bookmarks,
                        UserWorkSummary *summary)
{
    const QByteArray bytes = encodeUserWork(collect(bookmarks, summary));
    QString error;
    if (!writeFileAtomically(path, bytes, &error)) {
        m_messages.error(QStringLiteral("Write Error ") + path +
                         (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return false;
    }
    return true;
}

std::optional<UserWorkReport> UserWork::importFrom(const QString &path,
                                                   const QList<TPassageRef> &bookmarks)
{
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        m_messages.error(QStringLiteral("Open Error ") + path);
        return std::nullopt;
    }
    if (fi.size() > kMaxUserWorkFile) {
        m_messages.error(QStringLiteral("%1 is not a user-work file: the file is larger than %2 MB")
                             .arg(path)
                             .arg(kMaxUserWorkFile >> 20));
        return std::nullopt;
    }
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        m_messages.error(QStringLiteral("Open Error ") + path);
        return std::nullopt;
    }
    QString error;
    const std::optional<QList<UserWorkItem>> items = decodeUserWork(bytes, &error);
    if (!items) {
        m_messages.error(
            QStringLiteral("%1 could not be imported, nothing was changed: %2").arg(path, error));
        return std::nullopt;
    }
    return apply(*items, bookmarks);
}

UserWorkReport UserWork::apply(const QList<UserWorkItem> &items,
                               const QList<TPassageRef> &bookmarks)
{
    UserWorkReport report;
    QMap<QString, QList<const UserWorkItem *>> renderings;
    for (const UserWorkItem &item : items)
        if (item.kind == UserWorkItem::Rendering)
            renderings[item.text] << &item;
    for (auto it = renderings.cbegin(); it != renderings.cend(); ++it)
        applyRenderings(it.key(), it.value(), report);
    // Links go after the renderings: a sublinear made on the way does not move a word.
    QList<const UserWorkItem *> links;
    for (const UserWorkItem &item : items)
        if (item.kind == UserWorkItem::Links)
            links << &item;
    if (!links.isEmpty())
        applyUserLinks(m_dirs, m_messages, links, report);

    QList<TPassageRef> known = bookmarks;
    for (const UserWorkItem &item : items) {
        switch (item.kind) {
        case UserWorkItem::Rendering:
        case UserWorkItem::Links:
            break;
        case UserWorkItem::VerseNote:
            applyVerseNote(item, report);
            break;
        case UserWorkItem::StrongNote:
            applyStrongNote(item, report);
            break;
        case UserWorkItem::Bookmark: {
            const TPassageRef p = passageOf(item.verse);
            const bool have = std::any_of(known.cbegin(), known.cend(), [&p](const TPassageRef &k) {
                return displayBookCode(k.Bks) == displayBookCode(p.Bks) && k.Chapter == p.Chapter &&
                       k.Verse == p.Verse && k.VerseSuffix == p.VerseSuffix;
            });
            if (have) {
                ++report.unchanged;
            } else {
                known << p;
                report.newBookmarks << p;
                ++report.placed;
            }
            break;
        }
        }
    }
    return report;
}

void UserWork::applyRenderings(const QString &text, const QList<const UserWorkItem *> &items,
                               UserWorkReport &report)
{
    if (!userWorkMainTexts(m_dirs.interlinearDir).contains(text)) {
        for (const UserWorkItem *item : items)
            notPlaced(report, *item,
                      QStringLiteral("the program directory has no main text ") + text);
        return;
    }
    std::unique_ptr<TintLin> lin = loadUserWorkText(m_dirs, text, m_messages);
    if (!lin) {
        for (const UserWorkItem *item : items)
            notPlaced(report, *item, text + QStringLiteral(" could not be loaded"));
        return;
    }
    // Sublinears the user made and this directory lacks are made first, empty.
    bool created = false;
    QSet<QString> missing;
    for (const UserWorkItem *item : items)
        if (slotOfRow(*lin, item->row) < 0 &&
            !QFileInfo::exists(lin->DataDir + item->row + kWordListSuffix))
            missing.insert(item->row);
    for (const QString &row : missing) {
        SublinearEditor creator(*lin, m_messages);
        created = creator.CreateSublinear(row, 0) || created;
    }
    if (created) {
        lin = loadUserWorkText(m_dirs, text, m_messages);
        if (!lin) {
            for (const UserWorkItem *item : items)
                notPlaced(report, *item, text + QStringLiteral(" could not be loaded"));
            return;
        }
    }

    SublinearEditor editor(*lin, m_messages);
    lin->BatchMode = true;
    const WordIds ids(*lin);
    QMap<int, RowTextForm> forms;
    QSet<int> changed;
    for (const UserWorkItem *item : items) {
        const int slot = slotOfRow(*lin, item->row);
        if (slot < 0) {
            notPlaced(
                report, *item,
                QStringLiteral("%1 has no sublinear %2").arg(text, item->row + kWordListSuffix));
            continue;
        }
        const WordPlace where = ids.place(*WordId::parse(item->word));
        if (!where.placed()) {
            notPlaced(report, *item, where.problem);
            continue;
        }
        const qint32 place = where.position;
        const quint16 code = lin->Gs.at(place);
        const quint8 selector = lin->Selectors[size_t(slot)].at(place);
        if (!item->rendering) {
            if (selector == kNonEntry) {
                ++report.unchanged;
            } else {
                editor.SetSelectorRange(slot, place, place, true);
                changed.insert(slot);
                ++report.placed;
            }
            continue;
        }
        if (!forms.contains(slot))
            forms.insert(slot, RowTextForm::forRow(*lin, slot));
        const RowTextForm::Conversion stored = forms[slot].convert(*item->rendering);
        if (!stored.ok()) {
            notPlaced(report, *item,
                      QStringLiteral("%1 cannot store the characters %2")
                          .arg(item->row, stored.unmapped));
            continue;
        }
        if (stored.stored.size() > kMaxEntryText) {
            notPlaced(
                report, *item,
                QStringLiteral("a rendering can be at most %1 characters long").arg(kMaxEntryText));
            continue;
        }
        if (placeState(*lin, slot, place) == stored.stored) {
            ++report.unchanged;
            continue;
        }
        TSubList ring;
        ring.sublinear = slot;
        ring.code = code;
        editor.CollectRing(ring);
        if (ring.find(stored.stored) < 0 && ring.itemCount >= kMaxRingItems) {
            notPlaced(report, *item,
                      QStringLiteral("the word already has %1 renderings").arg(kMaxRingItems));
            continue;
        }
        TEditCell cell{slot, place, code, selector};
        if (editor.SetCellText(cell, stored.stored) < 0) {
            notPlaced(report, *item, QStringLiteral("the sublinear refused the rendering"));
            continue;
        }
        changed.insert(slot);
        ++report.placed;
    }
    lin->BatchMode = false;
    for (int slot : changed)
        if (!editor.saveSublinear(slot))
            report.allSaved = false;
    if (!editor.allSaved())
        report.allSaved = false;
}

void UserWork::applyVerseNote(const UserWorkItem &item, UserWorkReport &report)
{
    if (item.verse.suffix != ' ') {
        notPlaced(report, item,
                  QStringLiteral("verse notes are kept by verse number, without a suffix"));
        return;
    }
    const QString dir = notesSourceDir(m_dirs.programDir, item.source, QLatin1Char('N'));
    if (!QDir().mkpath(dir)) {
        m_messages.error(QStringLiteral("Cannot create Directory ") + dir);
        report.allSaved = false;
        notPlaced(report, item, QStringLiteral("its notes source could not be made"));
        return;
    }
    Tnotes notes(m_messages);
    notes.setKind(Tnotes::NotesFile);
    notes.setDBDir(dir);
    notes.setPassage(passageOf(item.verse));
    if (noteForFile(notes.storedNote()) == item.note) {
        ++report.unchanged;
        return;
    }
    if (!notes.SaveNote(item.verse.verse, item.note)) {
        report.allSaved = false;
        notPlaced(report, item, QStringLiteral("the note could not be saved"));
        return;
    }
    ++report.placed;
}

void UserWork::applyStrongNote(const UserWorkItem &item, UserWorkReport &report)
{
    TmemoNote memo(m_messages, m_dirs.programDir, m_dirs.notesDir);
    const StrongNoteDb db{item.source, QLatin1Char('S'), true};
    if (!db.isUser()) {
        notPlaced(report, item,
                  QStringLiteral("%1 is not a database of the user").arg(item.source));
        return;
    }
    const QChar language = item.strong.at(0);
    const int n = item.strong.mid(1).toInt();
    const QStringList lines = item.note.split(QLatin1Char('\n'));
    const std::optional<QStringList> existing = memo.readNote(db, language, n);
    if (existing && *existing == lines) {
        ++report.unchanged;
        return;
    }
    if (!memo.saveNote(db, language, n, lines)) {
        report.allSaved = false;
        notPlaced(report, item, QStringLiteral("the note could not be saved"));
        return;
    }
    ++report.placed;
}

QString userWorkReportText(const UserWorkReport &report, int maxLines)
{
    QString text = QStringLiteral("%1 items of your work were applied, %2 were in place already.")
                       .arg(report.placed)
                       .arg(report.unchanged);
    if (!report.notPlaced.isEmpty()) {
        text += QStringLiteral("\n%1 could not be placed:").arg(report.notPlaced.size());
        for (qsizetype i = 0; i < report.notPlaced.size() && i < maxLines; ++i)
            text += QStringLiteral("\n") + report.notPlaced[i];
        if (report.notPlaced.size() > maxLines)
            text += QStringLiteral("\n... and %1 more").arg(report.notPlaced.size() - maxLines);
    }
    if (!report.allSaved)
        text += QStringLiteral("\nSome files could not be written; see the messages before.");
    return text;
}

QString userWorkSummaryText(const UserWorkSummary &summary, const QString &path)
{
    return QStringLiteral("%1 items written to %2: %3 renderings, %4 verse notes, %5 Strong notes, "
                          "%6 verses of links, %7 bookmarks.")
        .arg(summary.total())
        .arg(path)
        .arg(summary.renderings)
        .arg(summary.verseNotes)
        .arg(summary.strongNotes)
        .arg(summary.links)
        .arg(summary.bookmarks);
}

} // namespace zep
