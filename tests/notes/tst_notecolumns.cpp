#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "notes/notes.h"
#include "notes/notesslots.h"
#include "notes/ui/trnnotewin.h"
#include "trnfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

TPassageRef at(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(book);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

QStringList labels(const TCellVs &vs)
{
    QStringList out;
    for (const TCellVsItem &i : vs)
        out.append(i.passage.Bks + ' ' + QString::number(i.passage.Chapter) + ':' +
                   QString::number(i.passage.Verse));
    return out;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int sourceIndex(const TTrnNoteWin &w, const QString &name)
{
    for (int i = 0; i < w.sources().size(); ++i)
        if (w.sources()[i].name == name)
            return i;
    return -1;
}

} // namespace

// Notes columns of the translations panel: notes sources found on disk, read verse by verse
// beside the translations.
class TestNoteColumns : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QString m_notesDir;
    TranslationSlots m_slots;
    TSettings m_settings;
    RecordingMessageSink m_sink;
    std::unique_ptr<NotesSlots> m_notes;
    std::unique_ptr<TTrnNoteWin> w;

    // Column 1 the given translation, column 2 the notes source.
    void showBeside(const char *translation, const QString &notes)
    {
        w->setColumnCount(2);
        const int t = sourceIndex(*w, QLatin1String(translation));
        const int n = sourceIndex(*w, notes);
        QVERIFY(t >= 0 && n >= 0);
        w->setColumnSource(1, t);
        w->setColumnSource(2, n);
    }

private Q_SLOTS:
    void initTestCase()
    {
        installFontSubstitutions();
        QVERIFY(m_tmp.isValid());
        const QString dir = m_tmp.path();
        QVERIFY(test::writeTwoTranslations(dir));
        QCOMPARE(m_slots.init(dir, {QStringLiteral("KJV"), QStringLiteral("WEB")}), 2);
        // Matthew 1 has notes on verses 1 and 3, Matthew 2 on verse 2
        QVERIFY(writeBytes(dir + "/Study.N/MAT/00001.vs",
                           "00001\r\nnote one\r\n00003\r\nnote three\r\n"));
        QVERIFY(writeBytes(dir + "/Study.N/MAT/00002.vs", "00002\r\nnote of two two\r\n"));
        QVERIFY(writeBytes(dir + "/Bad.N/MAT/00001.vs", QByteArray("00001\r\n\0\r\n", 10)));
        m_notesDir = dir + "/notes";
        // a verse-notes database keyed by verse index along translation slot 1: Matthew 1:2
        const int key = Tnotes::verseIndex(m_slots.TrnCalcpos(1), at("MAT", 1, 2));
        QVERIFY(key > 0 && key < 50);
        QVERIFY(writeBytes(m_notesDir + "/Comm00/V00000",
                           Tnotes::fiveDigits(key).toLatin1() + "\r\n\\#Bold\\# remark\r\n"));
    }

    void init()
    {
        m_sink.messages.clear();
        m_notes = std::make_unique<NotesSlots>(m_sink, m_tmp.path(), m_notesDir);
        w = std::make_unique<TTrnNoteWin>(m_slots, m_settings);
        w->setSources(TTrnNoteWin::allSources(m_slots, scanNotesSources(m_tmp.path(), m_notesDir)));
        w->setNotesSlots(m_notes.get());
        w->resize(600, 400);
        w->show();
        w->showPassage(at("MAT", 1, 1));
    }
    void cleanup()
    {
        w.reset();
        m_notes.reset();
    }

    void sourceListOffersNotesAfterTranslations()
    {
        QStringList names, kinds;
        for (const TrnSource &s : w->sources()) {
            names << s.name;
            kinds << QString(QLatin1Char(s.kind));
        }
        QCOMPARE(names.mid(0, 2), QStringList({"KJV", "WEB"}));
        QVERIFY(names.contains("Study") && names.contains("Bad"));
        QCOMPARE(kinds.mid(0, 2), QStringList({"T", "T"}));
        QCOMPARE(names.size(), 5);
        QCOMPARE(kinds.at(names.indexOf("Study")), QStringLiteral("N"));
        QCOMPARE(kinds.at(names.indexOf("Bad")), QStringLiteral("N"));
        QCOMPARE(kinds.at(names.indexOf("Comm")), QStringLiteral("V"));
        QStringList menu;
        for (QAction *a : w->SpTBXpmenuTranslation()->actions())
            if (a->isCheckable())
                menu << a->text();
        QCOMPARE(menu, names);

        showBeside("KJV", QStringLiteral("Study"));
        w->render();
        QCOMPARE(w->columnLabel(2)->text(), QStringLiteral("  [Study]"));
    }

    // Each note starts level with its verse in the translation column; verses without a note
    // leave the notes column empty there, also in the next chapter.
    void noteColumnFollowsTheTranslation()
    {
        showBeside("WEB", QStringLiteral("Study")); // WEB's long 1:2 pushes 1:3 down
        w->render();
        const TCellVs &text = w->shownVerses(1);
        const TCellVs &notes = w->shownVerses(2);
        QCOMPARE(labels(text), QStringList({"MAT 1:1", "MAT 1:2", "MAT 1:3"}));
        QCOMPARE(labels(notes), QStringList({"MAT 1:1", "MAT 1:3"}));
        QCOMPARE(notes[0].top, text[0].top);
        QCOMPARE(notes[1].top, text[2].top);
        QVERIFY(notes[1].top >= text[1].bottom);
        QVERIFY(notes[0].content.contains("note one"));
        QVERIFY(notes[1].content.contains("note three"));

        showBeside("KJV", QStringLiteral("Study"));
        w->render();
        QCOMPARE(labels(w->shownVerses(2)), QStringList({"MAT 1:1", "MAT 1:3", "MAT 2:2"}));
        QVERIFY(w->shownVerses(2)[2].content.contains("note of two two"));
        QVERIFY(m_sink.messages.isEmpty());
    }

    void verseNotesDatabaseColumn()
    {
        showBeside("KJV", QStringLiteral("Comm"));
        w->render();
        const TCellVs &notes = w->shownVerses(2);
        QCOMPARE(labels(notes), QStringList({"MAT 1:2"}));
        QCOMPARE(notes[0].top, w->shownVerses(1)[1].top);
        QVERIFY(notes[0].content.contains("\x02"
                                          "Bold\x02 remark"));
        QVERIFY(m_sink.messages.isEmpty());
    }

    // A panel of notes only walks the verses of translation slot 1.
    void notesWithoutTranslationColumn()
    {
        w->setColumnCount(1);
        w->setColumnSource(1, sourceIndex(*w, QStringLiteral("Study")));
        w->render();
        const TCellVs &notes = w->shownVerses(1);
        QCOMPARE(labels(notes), QStringList({"MAT 1:1", "MAT 1:3", "MAT 2:2"}));
        // verses without a note take no room: the only room between MAT 1:3 and MAT 2:2 is
        // the heading of chapter 2
        const int rowGap = notes[1].top - notes[0].bottom;
        const int headedGap = notes[2].top - notes[1].bottom;
        QVERIFY(rowGap >= 0 && rowGap < 10);
        QVERIFY2(headedGap > rowGap && headedGap < rowGap + 60,
                 qPrintable(QString::number(headedGap)));
    }

    // The rows run from Matthew 1 into Matthew 2 and Mark, so the damaged file is met again
    // on every paint after other files were read.
    void damagedNotesFileIsToldOnce()
    {
        showBeside("KJV", QStringLiteral("Bad"));
        for (int i = 0; i < 3; ++i)
            w->render();
        QCOMPARE(m_sink.messages.size(), 1);
        QVERIFY(m_sink.messages.first().text.contains("Bad.N"));
        QVERIFY(w->shownVerses(2).isEmpty());
        QCOMPARE(w->shownVerses(1).size(), 7); // the translation is drawn as ever
    }
};

QTEST_MAIN(TestNoteColumns)
#include "tst_notecolumns.moc"
