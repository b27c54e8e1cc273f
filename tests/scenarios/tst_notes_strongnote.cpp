#include "scenariosession.h"

#include "mainwin/frmsettings.h"
#include "notes/ui/frmsnote.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

using namespace zep;
using namespace zep::test;

namespace {

// One key event per character, as a keyboard layout of the script gives them.
// F8, a fresh input box, the typed word; the strong numbers of the words listed.
QStringList lookUp(ScenarioSession &s, const QString &typed)
{
    TFrmSNote *form = s.main().strongNoteForm();
    s.main().KeyDispatch(&s.main(), Qt::Key_F8, {}, true);
    form->inputBox()->clear();
    typeText(form->inputBox(), typed);
    QStringList strongs;
    for (int i = 0; i < form->wordList()->count(); ++i)
        strongs << form->wordList()->item(i)->text();
    return strongs;
}

} // namespace

// The Strong note of a word found by typing the word, in Greek letters or transliterated, with
// the user's own Strong notes beside the dictionary's.
class TstNotesStrongNote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTheNoteOfAgapeByTypingTheWord_data();
    void findsTheNoteOfAgapeByTypingTheWord();
    void userNotesStandBesideTheDictionary();
    void wordsAreListedAsTheInterlinearDrawsThem();
};

void TstNotesStrongNote::findsTheNoteOfAgapeByTypingTheWord_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as written") << QStringLiteral("ἀγάπη");
    QTest::newRow("decomposed accents")
        << QStringLiteral("ἀγάπη").normalized(QString::NormalizationForm_D);
    QTest::newRow("without accents") << QStringLiteral("αγαπη");
    QTest::newRow("capitals") << QStringLiteral("ΑΓΑΠΗ");
    QTest::newRow("transliterated") << QStringLiteral("agaph");
}

void TstNotesStrongNote::findsTheNoteOfAgapeByTypingTheWord()
{
    QFETCH(QString, typed);
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    TFrmSNote *form = s.main().strongNoteForm();
    QVERIFY(form);
    lookUp(s, typed);
    QVERIFY(form->isVisible());
    QListWidget *list = form->wordList();
    QVERIFY2(list->count() >= 1, qPrintable(typed));
    // the word is listed as the screen shows it; choosing it shows the note of G26
    list->setCurrentRow(0);
    const QString note = form->noteView()->toPlainText();
    QVERIFY2(note.contains(QStringLiteral("_____GREEK_____")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("love"), Qt::CaseInsensitive), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("G26")) || note.contains(QStringLiteral("ἀγάπη")),
             qPrintable(note));
}

void TstNotesStrongNote::userNotesStandBesideTheDictionary()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    // File › Comments/Notes, right click in the Strong-notes list › "New Strong Note", "Mine".
    s.action(QStringLiteral("act_SettingsNotes"))->trigger();
    auto *dialog = s.main().findChild<TfrmSettings *>();
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("strongNotesList"));
    QVERIFY(list);
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->setActiveAction(menu->actions().value(0));
        QTimer::singleShot(0, [] {
            auto *input = qobject_cast<TFrmInput *>(QApplication::activeModalWidget());
            QVERIFY(input);
            input->nameEdit->setText(QStringLiteral("Mine"));
            input->accept();
        });
        QTest::keyClick(menu, Qt::Key_Return);
    });
    Q_EMIT list->customContextMenuRequested(QPoint(5, 5));
    dialog->reject();

    // at once, the note of G26 has a section of the user's database beside the dictionary's
    TFrmSNote *form = s.main().strongNoteForm();
    lookUp(s, QStringLiteral("G26"));
    QString note = form->noteView()->toPlainText();
    QVERIFY2(note.contains(QStringLiteral("____ [ Mine ] ____")), qPrintable(note));
    int mine = -1;
    for (int i = 0; i < form->sectionCount(); ++i)
        if (form->sectionDatabase(i) == QLatin1String("Mine"))
            mine = i;
    QVERIFY(mine >= 0);
    QVERIFY(form->EditSection(mine));
    QTextCursor c = form->noteView()->textCursor();
    c.movePosition(QTextCursor::End);
    form->noteView()->setTextCursor(c);
    typeText(form->noteView(), QStringLiteral(" ἀγάπη: love that gives"));
    QVERIFY(form->SaveEdit());
    form->EndEdit();
    note = form->noteView()->toPlainText();
    QVERIFY2(note.contains(QStringLiteral("love that gives")), qPrintable(note));
    QVERIFY(note.indexOf(QStringLiteral("_____GREEK_____")) >= 0);
}

void TstNotesStrongNote::wordsAreListedAsTheInterlinearDrawsThem()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    lookUp(s, QStringLiteral("λογοσ"));
    QListWidget *list = s.main().strongNoteForm()->wordList();
    QVERIFY(list->count() >= 1);
    // The shipped preset draws the main text with its final sigma.
    QVERIFY2(list->item(0)->text().contains(QStringLiteral("λογος")),
             qPrintable(list->item(0)->text()));
}

QTEST_MAIN(TstNotesStrongNote)
#include "tst_notes_strongnote.moc"
