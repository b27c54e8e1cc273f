#include "app/translationslots.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "notes/notes.h"
#include "notes/ui/frmmemo.h"
#include "trnfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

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

// One verse box per passage, 20 pixels high each, from y = 0.
TCellVs boxes(const QList<TPassageRef> &passages)
{
    TCellVs out;
    for (int i = 0; i < passages.size(); ++i) {
        TCellVsItem item;
        item.passage = passages.at(i);
        item.verse = passages.at(i).Verse;
        item.top = i * 20;
        item.bottom = i * 20 + 20;
        item.text = QRect(0, item.top, 200, 20);
        out.append(item);
    }
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The superscript runs of a document, in order.
QStringList raisedRuns(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript)
                out << it.fragment().text();
    return out;
}

} // namespace

class TestFrmMemo : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    TranslationSlots m_slots;
    RecordingMessageSink m_messages;
    std::unique_ptr<TfrmRichEdit> m;
    QString m_notesDir;
    MemoColumn m_trn;
    MemoColumn m_mine;

    QString memoText() const { return m->noteEdit()->toPlainText(); }

    Tnotes userNotes()
    {
        Tnotes n(m_messages);
        n.setKind(Tnotes::NotesFile);
        n.setDBDir(m_notesDir);
        return n;
    }

    QString storedUserNote(const TPassageRef &p)
    {
        Tnotes n = userNotes();
        n.setPassage(p);
        return n.storedNote();
    }

    void saveUserNote(const TPassageRef &p, const QString &text)
    {
        Tnotes n = userNotes();
        n.setPassage(p);
        QVERIFY(n.SaveNote(p.Verse, text));
    }

    void type(const QString &text)
    {
        m->noteEdit()->moveCursor(QTextCursor::End);
        m->noteEdit()->insertPlainText(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        installFontSubstitutions();
        QVERIFY(m_tmp.isValid());
        QVERIFY(test::writeTwoTranslations(m_tmp.path()));
        QCOMPARE(m_slots.init(m_tmp.path(), {QStringLiteral("KJV"), QStringLiteral("WEB")}), 2);
        m_trn.kind = 'T';
        m_trn.sourceName = QStringLiteral("KJV");
        m_trn.translationSlot = 1;
        m_trn.boxes = boxes({at("MAT", 1, 1), at("MAT", 1, 2), at("MAT", 1, 3)});
        m_mine.kind = 'N';
        m_mine.sourceName = QStringLiteral("Mine");
        m_mine.zoom = 1.5;
        m_mine.colour = 0x0000FF;
        m_mine.boxes = m_trn.boxes;
    }

    void init()
    {
        m_notesDir = m_tmp.filePath(QStringLiteral("Mine%1.N").arg(QTest::currentTestFunction()));
        m_mine.notesDir = m_notesDir;
        m_messages.messages.clear();
        m = std::make_unique<TfrmRichEdit>(m_messages, m_slots);
        m->setColumnLookup(MemoFromTranslations, [this](int column) -> std::optional<MemoColumn> {
            if (column == 1)
                return m_trn;
            if (column == 2)
                return m_mine;
            return std::nullopt;
        });
    }
    void cleanup() { m.reset(); }

    void captionsAndBars()
    {
        QCOMPARE(m->windowTitle(), QStringLiteral("Memo"));
        QVERIFY(m->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(m->toolBar()->windowTitle(), QStringLiteral("Memo Toolbar"));
        QCOMPARE(m->clipboardAction()->text(), QStringLiteral("SelectionTo&Clipboard"));
        QCOMPARE(m->clearAction()->text(), QStringLiteral("Clear"));
        QStringList menu;
        for (QAction *a : m->menuBar()->actions())
            menu << a->text();
        QCOMPARE(menu, (QStringList{QStringLiteral("SelectionTo&Clipboard"),
                                    QStringLiteral("Clea&r"), QStringLiteral("Save")}));
        QVERIFY(!m->saveAction()->isVisible());
    }

    // Two translation verses in a row: each with its raised source name and its label, read
    // from the translation (the boxes carry no text), two empty lines after each.
    void translationVersesAppend()
    {
        m->OpenVerseInMemo(MemoFromTranslations, 1, QPoint(10, 5));
        m->OpenVerseInMemo(MemoFromTranslations, 1, QPoint(10, 25));
        QVERIFY(m->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("Memo for copy to Clipboard"));
        QVERIFY(!m->saveAction()->isVisible());
        QCOMPARE(
            memoText(),
            QStringLiteral("KJV Matthew 1:1 The book of the generation of Jesus Christ.\n\n\n"
                           "KJV Matthew 1:2 Abraham begat Isaac; and Isaac begat Jacob.\n\n\n"));
        QCOMPARE(raisedRuns(*m->noteEdit()->document()),
                 (QStringList{QStringLiteral("KJV"), QStringLiteral("KJV")}));
        QVERIFY(!m->editing());
    }

    void missedClickChangesNothing_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("column");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("below the boxes") << int(MemoFromTranslations) << 1 << QPoint(10, 65);
        QTest::newRow("beside the text") << int(MemoFromTranslations) << 1 << QPoint(250, 5);
        QTest::newRow("unknown column") << int(MemoFromTranslations) << 7 << QPoint(10, 5);
        QTest::newRow("origin without lookup") << int(MemoFromSearchResults) << 1 << QPoint(10, 5);
    }
    void missedClickChangesNothing()
    {
        QFETCH(int, origin);
        QFETCH(int, column);
        QFETCH(QPoint, point);
        type(QStringLiteral("kept"));
        m->OpenVerseInMemo(origin, column, point);
        QCOMPARE(memoText(), QStringLiteral("kept"));
        QCOMPARE(m->windowTitle(), QStringLiteral("Memo"));
        QVERIFY(!m->isVisible());
        QCOMPARE(m->editColumn(), 0);
    }

    // A user note is loaded styled, edited and saved back; the store reads the edit.
    void userNoteEditedAndSaved()
    {
        saveUserNote(at("MAT", 1, 2), QStringLiteral("Plain \x02"
                                                     "bold\x02 end\r\x19"
                                                     "second\x19"));
        type(QStringLiteral("replaced by the note"));
        m->OpenVerseInMemo(MemoFromTranslations, 2, QPoint(10, 25));
        QVERIFY(m->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("Matthew 1:2 Notes"));
        QVERIFY(m->saveAction()->isVisible());
        QVERIFY(m->editing());
        QCOMPARE(m->editColumn(), 2);
        QCOMPARE(m->editDir(), m_notesDir);
        QCOMPARE(memoText(), QStringLiteral("Plain bold end\nsecond"));
        const QFont font = m->noteEdit()->document()->defaultFont();
        QCOMPARE(font.pixelSize(), 20); // 13 x 1.5, rounded

        type(QStringLiteral(" more"));
        QSignalSpy redisplay(m.get(), &TfrmRichEdit::displayPassageRequested);
        QVERIFY(m->Save());
        QVERIFY(!m->isVisible());
        QCOMPARE(redisplay.count(), 1);
        QCOMPARE(storedUserNote(at("MAT", 1, 2)),
                 QStringLiteral("Plain \x02"
                                "bold\x02 end\x19\rsecond more\x19"));
        QVERIFY(m_messages.messages.isEmpty());
    }

    // Saving what was loaded, or an empty memo for a verse without a note, writes nothing.
    void unchangedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("note");
        QTest::newRow("no note") << QString();
        QTest::newRow("note kept as loaded") << QStringLiteral("one\r\x02two\x02\rthree");
        QTest::newRow("note without text") << QString(QLatin1Char('\r'));
    }
    void unchangedSaveWritesNothing()
    {
        QFETCH(QString, note);
        if (!note.isNull())
            saveUserNote(at("MAT", 1, 3), note == QLatin1String("\r") ? QString() : note);
        Tnotes n = userNotes();
        n.setPassage(at("MAT", 1, 3));
        const QByteArray before = fileBytes(n.filePath());
        const QByteArray log = fileBytes(n.logPath());

        m->OpenVerseInMemo(MemoFromTranslations, 2, QPoint(10, 45));
        QCOMPARE(m->windowTitle(), QStringLiteral("Matthew 1:3 Notes"));
        QVERIFY(m->saveAction()->isVisible());
        if (note.isNull())
            QCOMPARE(memoText(), QString());
        QSignalSpy redisplay(m.get(), &TfrmRichEdit::displayPassageRequested);
        QVERIFY(m->Save());
        QCOMPARE(redisplay.count(), 1);
        QCOMPARE(fileBytes(n.filePath()), before);
        QCOMPARE(fileBytes(n.logPath()), log);
    }

    // The book directory is blocked by a plain file: the store tells the user, nothing is
    // written, and the memo comes back with the edit.
    void failedSaveKeepsTheEdit()
    {
        QVERIFY(QDir().mkpath(m_notesDir));
        QFile blocker(m_notesDir + QStringLiteral("/MAT"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a directory");
        blocker.close();

        m->OpenVerseInMemo(MemoFromTranslations, 2, QPoint(10, 5));
        type(QStringLiteral("my note"));
        QSignalSpy redisplay(m.get(), &TfrmRichEdit::displayPassageRequested);
        QVERIFY(!m->Save());
        QCOMPARE(m_messages.messages.size(), 1);
        QVERIFY(
            m_messages.messages.first().text.contains(QStringLiteral("Cannot create Directory")));
        QCOMPARE(redisplay.count(), 0);
        QVERIFY(m->isVisible());
        QCOMPARE(memoText(), QStringLiteral("my note"));
        QCOMPARE(fileBytes(m_notesDir + QStringLiteral("/MAT")), QByteArray("not a directory"));
        QVERIFY(!QFileInfo::exists(m_notesDir + QStringLiteral("/log.txt")));
        QVERIFY(m->loadedText().isEmpty());
    }

    // A verse of a notes database is appended with its markup converted, for copying.
    void verseNoteAppended()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("Commentary00"));
        Tnotes db(m_messages);
        db.setKind(Tnotes::VerseNotes);
        db.setDBDir(dir);
        db.setBookTable(&m_slots.TrnCalcpos(1));
        db.setPassage(at("MAT", 1, 1));
        QVERIFY(db.SaveNote(1, QStringLiteral("A {raised} word")));

        MemoColumn c;
        c.kind = 'V';
        c.notesDir = dir;
        c.boxes = boxes({at("MAT", 1, 1)});
        m->setColumnLookup(MemoFromInterlinear, [c](int) { return c; });
        type(QStringLiteral("before\n"));
        m->OpenVerseInMemo(MemoFromInterlinear, 4, QPoint(5, 5));
        QCOMPARE(m->windowTitle(), QStringLiteral("Memo Copy to Clipboard"));
        QVERIFY(!m->saveAction()->isVisible());
        QCOMPARE(memoText(), QStringLiteral("before\nA raised word\n\n"));
        const QTextBlock b = m->noteEdit()->document()->findBlockByNumber(1);
        QTextCursor cur(b);
        cur.setPosition(b.position() + 3);
        QVERIFY(cur.charFormat().fontItalic());
        QVERIFY(!m->editing());
    }

    void noteTextRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain lines") << QStringLiteral("one\rtwo") << QStringLiteral("one\r\ntwo");
        QTest::newRow("bold word") << QStringLiteral("a \x02"
                                                     "b\x02 c")
                                   << QStringLiteral("a \x02"
                                                     "b\x02 c");
        QTest::newRow("style open at the end is closed") << QStringLiteral("\x19"
                                                                           "it")
                                                         << QStringLiteral("\x19"
                                                                           "it\x19");
        QTest::newRow("change at a line start goes before the line end")
            << QStringLiteral("a\r\x02"
                              "b\x02")
            << QStringLiteral("a\x02\r\nb\x02");
        QTest::newRow("three styles at once") << QStringLiteral("\x19\x02\x14x\x14\x02\x19")
                                              << QStringLiteral("\x19\x02\x14x\x19\x02\x14");
        QTest::newRow("empty lines kept")
            << QStringLiteral("a\r\r\rb") << QStringLiteral("a\r\n\r\n\r\nb");
        QTest::newRow("bold across a line end") << QStringLiteral("\x02"
                                                                  "a\rb\x02")
                                                << QStringLiteral("\x02"
                                                                  "a\r\nb\x02");
        QTest::newRow("non-latin letters") << QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c2")
                                           << QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c2");
        QTest::newRow("empty") << QString() << QString();
    }
    void noteTextRoundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat base;
        base.setProperty(QTextFormat::FontPixelSize, 13);
        TfrmRichEdit::insertNoteText(cursor, stored, base);
        QCOMPARE(TfrmRichEdit::memoToNoteText(doc), saved);
    }

    // The toggles style the selection and follow it; setting them from the selection changes
    // nothing.
    void styleToggles()
    {
        type(QStringLiteral("one two three"));
        QTextEdit *e = m->noteEdit();
        QTextCursor c = e->textCursor();
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        QVERIFY(!m->boldAction()->isChecked());
        m->boldAction()->trigger();
        c.setPosition(8);
        c.setPosition(13, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        m->superscriptAction()->trigger();
        QCOMPARE(TfrmRichEdit::memoToNoteText(*e->document()),
                 QStringLiteral("one \x02two\x02 \x14three\x14"));

        c.setPosition(5);
        e->setTextCursor(c);
        QVERIFY(m->boldAction()->isChecked());
        QVERIFY(!m->superscriptAction()->isChecked());
        c.setPosition(10);
        e->setTextCursor(c);
        QVERIFY(m->superscriptAction()->isChecked());
        QVERIFY(!m->boldAction()->isChecked());
        c.setPosition(8);
        c.setPosition(13, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        QVERIFY(m->superscriptAction()->isChecked());
        m->superscriptAction()->trigger(); // off again, the word back at the memo's size
        QCOMPARE(TfrmRichEdit::memoToNoteText(*e->document()),
                 QStringLiteral("one \x02two\x02 three"));
        QCOMPARE(e->textCursor().charFormat().font().pixelSize(),
                 e->document()->defaultFont().pixelSize());
    }

    void clearEmptiesTheMemo()
    {
        m->OpenVerseInMemo(MemoFromTranslations, 1, QPoint(10, 5));
        m->clearAction()->trigger();
        QCOMPARE(memoText(), QString());
    }

    void picture()
    {
        saveUserNote(at("MAT", 1, 1), QStringLiteral("My \x02own\x02 note on \x19the verse\x19"));
        m->OpenVerseInMemo(MemoFromTranslations, 1, QPoint(10, 25));
        m->resize(460, 260);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        const QString path = QDir::tempPath() + QStringLiteral("/frmmemo.png");
        QVERIFY(m->grab().save(path));
        m->OpenVerseInMemo(MemoFromTranslations, 2, QPoint(10, 5));
        QTRY_VERIFY(m->toolBar()->widgetForAction(m->saveAction())->isVisible());
        QVERIFY(m->grab().save(QDir::tempPath() + QStringLiteral("/frmmemo_note.png")));
    }
};

QTEST_MAIN(TestFrmMemo)
#include "tst_frmmemo.moc"
