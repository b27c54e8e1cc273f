#include "eximfixture.h"
#include "navigation/ui/rangepanel.h"
#include "notes/trnnote.h"
#include "support/translationfixture.h"
#include "textdb/wordgp.h"
#include "tools/ui/frmeximport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

using namespace zep;
using namespace zep::test;
using namespace zep::test::exim;

namespace {

// The form over the fixture, with one translation "KJV" as its only source.
struct FormFixture
{
    Fixture data;
    TCalcpos books;
    TWordGP text{1, books};
    TFrmExImport form{data.lin, data.ed, data.sink};

    FormFixture()
    {
        TranslationFixture t(QStringLiteral("KJV"));
        t.book("MAT", "Matthew", "Mat").chapter(1).verse(1, "In the beginning. Was the Word");
        t.verse(2, "And the Word");
        t.chapter(2).verse(1, "Later");
        if (!writeTranslation(data.dir.path(), t))
            qFatal("translation not written");
        const QString dir = data.dir.path() + "/KJV.t/";
        books.setDir(dir);
        books.setName("KJV");
        books.Init();
        text.setDir(dir);
        text.setName("KJV");
        text.init();
        TtrnNote kjv;
        kjv.setTranslation(1, "KJV", &text, &books);
        TtrnNote separator;
        separator.setNotes(TtrnNote::NotesFile, 1, QString());
        form.setSources({kjv, separator});
        form.setProgramDir(data.dir.path());
        form.setSublinearList({{"TST", true}, {"Literal", true}});
    }
    template <typename T> T *child(const char *name)
    {
        T *w = form.findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
};

} // namespace

class TestFrmExImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesAndDefaults()
    {
        FormFixture f;
        QCOMPARE(f.form.windowTitle(), "Export/Import");
        auto *tabs = f.form.findChild<QTabWidget *>();
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(3), "Import Interlinear");
        QVERIFY(f.child<QCheckBox>("CBvs")->isChecked());
        QVERIFY(f.child<QCheckBox>("CB_OrgTxtCheck")->isChecked());
        QVERIFY(f.child<QCheckBox>("CB_reportempty")->isChecked());
        QCOMPARE(f.child<QLineEdit>("bookOffsetEdit")->text(), "0");
        const QList<QRadioButton *> refs =
            f.child<QWidget>("referenceFormatGroup")->findChildren<QRadioButton *>();
        QCOMPARE(refs.size(), 3);
        QVERIFY(refs[2]->isChecked());
        auto *sources = f.child<QListWidget>("textSourceList");
        QCOMPARE(sources->item(0)->text(), "T  KJV");
        QCOMPARE(sources->item(1)->text(), "---------");
    }

    void enabling()
    {
        FormFixture f;
        auto *exportText = f.child<QPushButton>("exportTextButton");
        auto *exportRange = f.child<QPushButton>("exportRangeButton");
        auto *exportResults = f.child<QPushButton>("exportResultsButton");
        QVERIFY(!exportText->isEnabled());
        QSignalSpy asked(&f.form, &TFrmExImport::passageSelectorRequested);
        // Pressing the range box selects the first sublinear line and asks for a passage.
        Q_EMIT f.form.interlinearRange()->OnStaticTextMouseDown(0, QPoint());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toInt(), 29);
        QCOMPARE(f.child<QListWidget>("interlinearList")->currentRow(), 0);
        f.form.interlinearRange()->setRange(ref("MAT", 1, 2), ref("MAT", 1, 1));
        QVERIFY(!exportText->isEnabled()); // start after end
        f.form.interlinearRange()->setRange(ref("MAT", 1, 1), ref("MAT", 1, 1));
        QVERIFY(exportText->isEnabled());

        f.form.textRange()->setRange(ref("MAT", 1, 1), ref("MAT", 1, 2));
        QVERIFY(!exportRange->isEnabled());
        f.child<QListWidget>("textSourceList")->setCurrentRow(1); // the separator is no source
        QVERIFY(!exportRange->isEnabled());
        f.child<QListWidget>("textSourceList")->setCurrentRow(0);
        QVERIFY(exportRange->isEnabled());
        QVERIFY(!exportResults->isEnabled());
        f.child<QListWidget>("resultsSourceList")->setCurrentRow(0);
        QVERIFY(exportResults->isEnabled());
    }

    void exportRangeFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("pointNewLine");
        QTest::addColumn<QString>("output");
        QTest::newRow("HTML")
            << 1 << false << "Mat 1:1 In the beginning. Was the Word<br>\nMat 1:2 And the Word<br>";
        QTest::newRow("HTML, point new line")
            << 1 << true << "Mat 1:1 In the beginning.<br>Was the Word\nMat 1:2 And the Word";
        QTest::newRow("ZEP_HTML") << 2 << false
                                  << "Mat 1:1 In the beginning. Was the Word\nMat 1:2 And the Word";
    }
    void exportRangeFormats()
    {
        QFETCH(int, format);
        QFETCH(bool, pointNewLine);
        QFETCH(QString, output);
        FormFixture f;
        f.child<QListWidget>("textSourceList")->setCurrentRow(0);
        f.form.textRange()->setRange(ref("MAT", 1, 1), ref("MAT", 1, 2));
        f.child<QWidget>("textFormatGroup")
            ->findChildren<QRadioButton *>()[format]
            ->setChecked(true);
        f.child<QCheckBox>("cbbk")->setChecked(true);
        f.child<QCheckBox>("cbcr")->setChecked(true);
        f.child<QCheckBox>("pointNewLineBox")->setChecked(pointNewLine);
        f.form.exportRange();
        QCOMPARE(f.form.output()->toPlainText(), output);

        const QString path = f.data.dir.path() + "/out.htm";
        QVERIFY(f.form.saveOutput(path));
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(f.data.fileBytes(path)));
        QVERIFY(doc.toPlainText().startsWith("Mat 1:1 In the beginning."));
    }

    void richTextSavesAsRtf()
    {
        FormFixture f;
        f.child<QListWidget>("textSourceList")->setCurrentRow(0);
        f.form.textRange()->setRange(ref("MAT", 1, 2), ref("MAT", 1, 2));
        f.form.exportRange();
        QCOMPARE(f.form.output()->toPlainText(), "2 And the Word\n");
        const QString path = f.data.dir.path() + "/out.rtf";
        QVERIFY(f.form.saveOutput(path));
        const QByteArray rtf = f.data.fileBytes(path);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("And the Word"));
        QCOMPARE(rtf.count('{'), rtf.count('}'));
    }

    void searchResults()
    {
        FormFixture f;
        f.child<QListWidget>("resultsSourceList")->setCurrentRow(0);
        f.child<QWidget>("resultsFormatGroup")->findChildren<QRadioButton *>()[1]->setChecked(true);
        TPassageRef v1 = ref("MAT", 1, 2);
        v1.Bka = "Mat";
        TPassageRef v2 = ref("MAT", 2, 1);
        v2.Bka = "Mat";
        f.form.setSearchResults({{v1, 3}, {v2, 1}, {v1, 3}});
        f.form.exportSearchResults();
        QCOMPARE(f.form.output()->toPlainText(),
                 "Mat 1:2 *3<br>And the Word<br>\nMat 2:1 <br>Later<br>");
    }

    void importThroughTheForm()
    {
        FormFixture f;
        f.data.writeImport(tabbed({"1|1|1|2|en|IN", "1|1|1|3|arche|BEGIN"}));
        QSignalSpy mode(&f.form, &TFrmExImport::exportModeChanged);
        f.form.setImportFolder(f.data.folder());
        QCOMPARE(f.child<QListWidget>("importFileList")->count(), 1);
        f.form.importRun();
        const QStringList lines = f.form.output()->toPlainText().split('\n');
        QCOMPARE(lines.last(), "Ready.");
        QCOMPARE(mode.size(), 2);
        f.data.load();
        QCOMPARE(f.data.texts().mid(0, 2), (QList<QByteArray>{"IN", "BEGIN"}));
    }
};

QTEST_MAIN(TestFrmExImport)
#include "tst_frmeximport.moc"
