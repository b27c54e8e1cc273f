#include "core/messages.h"
#include "notes/memonote.h"
#include "notes/strongnotefiles.h"
#include "notes/ui/frmsnote.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace zep;

namespace {

const StrongNoteDb kMine{QStringLiteral("Mine"), QLatin1Char('S'), true};
const StrongNoteDb kGreek{QStringLiteral("GREEK"), QLatin1Char('G'), true};
const StrongNoteDb kHebrew{QStringLiteral("HEBREW"), QLatin1Char('H'), true};

QColor colourOf(QTextEdit *view, const QString &text)
{
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == text)
                return it.fragment().charFormat().foreground().color();
    return QColor();
}

} // namespace

class TestFrmSNote : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    RecordingMessageSink m_sink;
    std::unique_ptr<TmemoNote> m_memo;
    std::unique_ptr<TFrmSNote> m_form;

    QAction *action(const char *name) { return m_form->findChild<QAction *>(QLatin1String(name)); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_tmp.isValid());
        const QString olb = m_tmp.filePath("olb");
        QVERIFY(writeStrongNoteDatabase(StrongNoteLayout::dictionary(olb, "HEBREW", 'H'),
                                        {{1234, {"hebrew see G3056 here"}}, {5, {"five"}}}));
        QVERIFY(writeStrongNoteDatabase(StrongNoteLayout::dictionary(olb, "GREEK", 'G'),
                                        {{3056, {"\\@word\\@"}}}));
        QVERIFY(writeStrongNoteDatabase(StrongNoteLayout::user(m_tmp.path(), "Mine", 'H'),
                                        {{1234, {"mine", "second"}}}));
        m_memo = std::make_unique<TmemoNote>(m_sink, m_tmp.path(), olb);
        m_form = std::make_unique<TFrmSNote>(*m_memo);
        m_form->setDatabases({kMine, kGreek, kHebrew});
        m_form->show();
    }
    void cleanup()
    {
        m_form.reset();
        QCOMPARE(m_sink.texts(), QStringList());
    }

    void typedReferenceShowsEveryCheckedDatabase()
    {
        m_form->setInputText(QStringLiteral("h1234"));
        QCOMPARE(
            m_form->noteView()->toPlainText(),
            QStringLiteral(
                "____ [ Mine ] ____\nmine\nsecond\n\n_____HEBREW_____\nhebrew see G3056 here"));
        QCOMPARE(colourOf(m_form->noteView(), "G3056"), QColor(0, 0x80, 0));
        QCOMPARE(colourOf(m_form->noteView(), "_____HEBREW_____"), QColor(0, 0, 0xFF));
        QCOMPARE(colourOf(m_form->noteView(), "____ [ Mine ] ____"), QColor(0, 0x99, 0));
        QCOMPARE(m_form->keptNumber(), 1234);

        // unchecking a database in the "Notes" submenu drops its section
        QSignalSpy changed(m_form.get(), &TFrmSNote::databasesChanged);
        QMenu *notes = m_form->findChild<QMenu *>("SNoteNotesMenu");
        QCOMPARE(notes->actions().size(), 3);
        notes->actions().at(0)->setChecked(false);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m_form->databases().at(0).checked);
        QCOMPARE(m_form->noteView()->toPlainText(),
                 QStringLiteral("_____HEBREW_____\nhebrew see G3056 here"));
    }

    void wordLookupListsAndBrowses()
    {
        m_form->wordLookup = [](const QString &t) {
            if (t == QLatin1String("logos"))
                return QList<SNoteWord>{{"logos", "G3056"}, {"logou", "G3056 H5"}};
            return QList<SNoteWord>{};
        };
        m_form->setInputText(QStringLiteral("logos"));
        QCOMPARE(m_form->wordList()->count(), 2);
        QVERIFY(action("SNotePrev")->isVisible());
        m_form->wordList()->setCurrentRow(1);
        QCOMPARE(m_form->noteView()->toPlainText(),
                 QStringLiteral("____ [ Mine ] ____\n\n_____GREEK_____\nword\n\n"
                                "____ [ Mine ] ____\n\n_____HEBREW_____\nfive"));
        action("SNotePrev")->trigger();
        QCOMPARE(m_form->wordList()->currentRow(), 0);
        QCOMPARE(m_form->noteView()->toPlainText(),
                 QStringLiteral("____ [ Mine ] ____\n\n_____GREEK_____\nword"));
        QCOMPARE(m_form->inputBox()->palette().color(QPalette::Text),
                 m_form->palette().color(QPalette::Text));

        m_form->setInputText(QStringLiteral("nothing"));
        QCOMPARE(m_form->wordList()->count(), 0);
        QCOMPARE(m_form->inputBox()->palette().color(QPalette::Text), QColor(0, 0x80, 0x80));
        QVERIFY(!action("SNotePrev")->isVisible());
    }

    void stepsAndConcordantView()
    {
        QSignalSpy cv(m_form.get(), &TFrmSNote::concordantViewRequested);
        m_form->setInputText(QStringLiteral("H1233"));
        action("SNoteUp")->trigger();
        QCOMPARE(m_form->inputBox()->text(), QStringLiteral("H1234"));
        QCOMPARE(m_form->keptNumber(), 1234);
        QVERIFY(m_form->noteView()->toPlainText().contains(QStringLiteral("mine")));
        m_form->setHebrewMainText(true);
        action("SNoteCV")->trigger();
        QCOMPARE(cv.takeFirst().at(0).toString(), QStringLiteral("H1234"));

        // a selected entry steps from its Strong text and is the one the view collects
        m_form->wordLookup = [](const QString &) { return QList<SNoteWord>{{"logos", "G3056"}}; };
        m_form->setInputText(QStringLiteral("logos"));
        m_form->wordList()->setCurrentRow(0);
        action("SNoteCV")->trigger();
        QCOMPARE(cv.takeFirst().at(0).toString(), QStringLiteral("G3056"));
        action("SNoteDown")->trigger();
        QCOMPARE(m_form->inputBox()->text(), QStringLiteral("G3055"));
        QCOMPARE(m_form->keptNumber(), 3055);
        QVERIFY(m_form->wordList()->selectedItems().isEmpty());
    }

    void editsUserSectionsOnly()
    {
        m_form->setInputText(QStringLiteral("H1234"));
        QCOMPARE(m_form->sectionCount(), 2);
        QCOMPARE(m_form->sectionDatabase(1), QStringLiteral("HEBREW"));
        QVERIFY(!m_form->EditSection(1)); // dictionaries are read only

        // right click on the user section: "Edit Mine"
        QTextEdit *view = m_form->noteView();
        const QRect second = view->cursorRect(QTextCursor(view->document()->findBlockByNumber(1)));
        QCOMPARE(m_form->sectionAt(second.center()), 0);
        Q_EMIT view->customContextMenuRequested(second.center());
        QCOMPARE(action("SNoteEdit")->text(), QStringLiteral("Edit Mine"));
        m_form->popupMenu()->hide();
        action("SNoteEdit")->trigger();
        QVERIFY(m_form->isEditing());
        QVERIFY(action("SNoteSave")->isVisible());
        QCOMPARE(view->toPlainText(), QStringLiteral("mine\nsecond"));
        QVERIFY(!m_form->inputBox()->isEnabled()); // no typing away an unsaved edit

        view->setPlainText(QStringLiteral("changed (\\it\\)\n"));
        action("SNoteSave")->trigger();
        action("SNoteEndEdit")->trigger();
        QVERIFY(!m_form->isEditing());
        QCOMPARE(view->toPlainText(),
                 QStringLiteral(
                     "____ [ Mine ] ____\nchanged it\n\n_____HEBREW_____\nhebrew see G3056 here"));
        QFile f(m_tmp.filePath("Mine.s/H00/H01200.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("0001234\r\nchanged (\\it\\)\r\n"));
    }

    void numberWithoutNoteEditsFromItsReference()
    {
        m_form->setInputText(QStringLiteral("H77"));
        QVERIFY(m_form->EditSection(0));
        QCOMPARE(m_form->noteView()->toPlainText(), QStringLiteral("H77"));
        QVERIFY(m_form->SaveEdit());
        m_form->EndEdit();
        QCOMPARE(m_memo->readNote(kMine, 'H', 77), std::optional(QStringList{"H77"}));
    }

    void keysGoToHelpOrMainWindow()
    {
        QSignalSpy help(m_form.get(), &TFrmSNote::helpRequested);
        QSignalSpy keys(m_form.get(), &TFrmSNote::keyForwarded);
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        QTest::keyClick(m_form.get(), Qt::Key_F8);
        QCOMPARE(help.count(), 1);
        QCOMPARE(help.first().at(0).toString(), QStringLiteral("StrongNotes.html"));
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.first().at(0).toInt(), int(Qt::Key_F8));
    }

    void showForWordClearsAHiddenForm()
    {
        m_form->wordLookup = [](const QString &) {
            return QList<SNoteWord>{{"a", "G1"}, {"b", "G2"}};
        };
        m_form->setInputText(QStringLiteral("x"));
        m_form->hide();
        m_form->ShowForWord(QStringLiteral("G3056"));
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->wordList()->count(), 0);
        QCOMPARE(m_form->inputBox()->text(), QStringLiteral("G3056"));
        QCOMPARE(m_form->noteView()->toPlainText(),
                 QStringLiteral("____ [ Mine ] ____\n\n_____GREEK_____\nword"));
    }
};

QTEST_MAIN(TestFrmSNote)
#include "tst_frmsnote.moc"
