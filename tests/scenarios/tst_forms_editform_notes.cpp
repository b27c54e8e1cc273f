#include "scenariosession.h"

#include "navigation/ui/rangepanel.h"
#include "notes/ui/trnnotewin.h"
#include "print/ui/frmprint.h"
#include "tools/ui/frmeximport.h"

#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

using namespace zep;
using namespace zep::test;

// Verse notes in any script leave the program whole: exported to HTML and RTF files and printed
// beside the interlinear, from the main window's Export and Print commands.
class TstFormsEditFormNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unicodeNoteIsExportedAndPrintedWhole();
};

namespace {

// Greek with a letter whose UTF-8 form holds the byte 0x8D (ύ), and pointed Hebrew.
const QString kNote = QStringLiteral("ἀγάπη λύω שָׁלוֹם");

TPassageRef john11()
{
    TPassageRef p;
    p.Bks = QStringLiteral("JHN");
    p.Bka = QStringLiteral("Joh");
    p.Chapter = 1;
    p.Verse = 1;
    return p;
}

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
}

} // namespace

void TstFormsEditFormNotes::unicodeNoteIsExportedAndPrintedWhole()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    // The user's notes "Mine" hold a note on John 1:1 (as the notes window writes it, UTF-8).
    const QString chapter = s.programDir + QStringLiteral("/Mine.N/JHN");
    QVERIFY(QDir().mkpath(chapter));
    QFile note(chapter + QStringLiteral("/00001.vs"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("00001\r\n" + kNote.toUtf8() + "\r\n");
    note.close();
    s.restart();
    QVERIFY(s.ok());
    s.main().show();

    // File › Export › Translations or Notes: "Mine", John 1:1, HTML.
    s.action(QStringLiteral("act_ExportTrnNote"))->trigger();
    TFrmExImport *form = s.main().exImportForm();
    QVERIFY(form && form->isVisible());
    auto *sources = form->findChild<QListWidget *>(QStringLiteral("textSourceList"));
    const QList<QListWidgetItem *> mine =
        sources->findItems(QStringLiteral("Mine"), Qt::MatchEndsWith);
    QCOMPARE(mine.size(), 1);
    sources->setCurrentItem(mine.first());
    form->textRange()->setRange(john11(), john11());
    QRadioButton *html = nullptr;
    for (QRadioButton *r : form->findChildren<QRadioButton *>())
        if (r->text() == QStringLiteral("HTML Text") &&
            r->parentWidget()->objectName() == QStringLiteral("textFormatGroup"))
            html = r;
    QVERIFY(html);
    html->click();
    auto *go = form->findChild<QPushButton *>(QStringLiteral("exportRangeButton"));
    QVERIFY(go->isEnabled());
    QTest::mouseClick(go, Qt::LeftButton);
    QVERIFY2(form->output()->toPlainText().contains(kNote),
             qPrintable(form->output()->toPlainText()));
    const QString htmlPath = s.tmp.filePath(QStringLiteral("mine.html"));
    QVERIFY(form->saveOutput(htmlPath));
    QVERIFY2(fileText(htmlPath).contains(kNote), qPrintable(fileText(htmlPath)));

    // The same as rich text: the RTF file spells every character.
    for (QRadioButton *r : form->findChildren<QRadioButton *>())
        if (r->text() == QStringLiteral("Rich  Text") &&
            r->parentWidget()->objectName() == QStringLiteral("textFormatGroup"))
            r->click();
    QTest::mouseClick(go, Qt::LeftButton);
    QVERIFY(form->output()->toPlainText().contains(kNote));
    const QString rtfPath = s.tmp.filePath(QStringLiteral("mine.rtf"));
    QVERIFY(form->saveOutput(rtfPath));
    const QString rtf = fileText(rtfPath);
    for (const QChar c : kNote)
        if (c.unicode() > 127)
            QVERIFY2(rtf.contains(QStringLiteral("\\u%1?").arg(qint16(c.unicode()))),
                     qPrintable(QString(c)));
    form->hide();

    // A "Mine" column in the translations panel prints beside John 1:1.
    TTrnNoteWin *panel = s.main().trnNoteWin();
    panel->addAction()->trigger();
    panel->render();
    QTest::mouseClick(panel->columnLabel(panel->columnCount()), Qt::LeftButton);
    for (QAction *a : panel->SpTBXpmenuTranslation()->actions())
        if (a->isCheckable() && a->text() == QLatin1String("Mine"))
            a->trigger();
    panel->SpTBXpmenuTranslation()->hide();
    s.main().GoToPassage(john11(), PassageRefresh::NewPassage, true, true);
    s.action(QStringLiteral("act_Print"))->trigger();
    TFrmPrint *print = s.main().printForm();
    QVERIFY(print && print->isVisible());
    print->rangePanel->setRange(john11(), john11());
    const QString pdf = s.tmp.filePath(QStringLiteral("john11.pdf"));
    print->savePdfPath = pdf;
    QTest::mouseClick(print->btnSaveAs, Qt::LeftButton);
    QVERIFY2(s.messages.texts().isEmpty(), qPrintable(s.messages.texts().join(u'\n')));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("ἀγάπη λύω")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("In the beginning")), qPrintable(text));
}

QTEST_MAIN(TstFormsEditFormNotes)
#include "tst_forms_editform_notes.moc"
