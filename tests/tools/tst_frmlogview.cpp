#include "textdb/editlog.h"
#include "tools/ui/frmcorrectionedit.h"
#include "tools/ui/frmlogview.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

class TestFrmLogView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("form edit")
            << QByteArray("05-03-2024 07:08:09\t000003\tMAT 1:1.2\tEE\tWord\t"
                          "the word\r\n")
            << QStringList{"05-03-2024", "07:08:09", "000003",  "MAT 1:1.2",
                           "EE",         "Word",     "the word"};
        // Quick edits log no passage: the blank in the old text is not taken for one.
        QTest::newRow("no passage")
            << QByteArray("05-03-2024 07:08:09\t000012\t\tSC\tin the\tat")
            << QStringList{"05-03-2024", "07:08:09", "000012", "", "SC", "in the", "at"};
        QTest::newRow("cut short")
            << QByteArray("05-03-2024 07:08:09\t000012")
            << QStringList{"05-03-2024", "07:08:09", "000012", "", "", "", ""};
        QTest::newRow("tab in new text") << QByteArray("d t\t1\tp q\tFE\ta\tb\tc")
                                         << QStringList{"d", "t", "1", "p q", "FE", "a", "b\tc"};
    }
    void parse()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        const Tlogitem it = Tlogitem::parse(line);
        QCOMPARE((QStringList{it.date, it.time, it.place, it.passage, it.editType, it.oldText,
                              it.newText}),
                 fields);
    }

    void showsTheLogAndGoesToAPlace()
    {
        QTemporaryDir dir;
        const QString data = dir.path() + QLatin1Char('/');
        const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
        QVERIFY(EditLog::append(data + "TL_KJV.log",
                                EditLog::formatLine(t, 3, "MAT 1:1.2", "SE", "Word", "speech")));
        QVERIFY(
            EditLog::append(data + "TL_KJV.log", EditLog::formatLine(t, 12, {}, "SC", "", "word")));
        TfrmLogView view(data);
        view.refill({"TL_KJV", "Strong"});
        QCOMPARE(view.comboBox()->currentText(), QStringLiteral("TL_KJV"));
        QVERIFY(view.loadLog(view.comboBox()->currentText()));
        QCOMPARE(view.grid()->rowCount(), 2);
        QCOMPARE(view.item(0).passage, QStringLiteral("MAT 1:1.2"));
        QCOMPARE(view.item(1).newText, QStringLiteral("word"));
        QVERIFY(view.grid()->isColumnHidden(2));

        // No log for this sublinear: the table stays as it was.
        QVERIFY(!view.loadLog("Strong"));
        QCOMPARE(view.grid()->rowCount(), 2);

        view.show();
        QSignalSpy go(&view, &TfrmLogView::goToPlace);
        QTableWidget *g = view.grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(1, 3)).center());
        QCOMPARE(go.size(), 1);
        QCOMPARE(go.at(0).at(0).toInt(), 12);
    }

    void opensOnTheFirstRowWithALog()
    {
        QTemporaryDir dir;
        const QString data = dir.path() + QLatin1Char('/');
        const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
        QVERIFY(EditLog::append(data + "TL_KJV.log",
                                EditLog::formatLine(t, 3, "MAT 1:1.2", "SE", "Word", "speech")));
        TfrmLogView view(data);
        view.refill({"SBLGNT", "Strong", "TL_KJV"});
        QCOMPARE(view.comboBox()->currentText(), QStringLiteral("TL_KJV"));
        QCOMPARE(view.grid()->rowCount(), 1);
        QCOMPARE(view.item(0).newText, QStringLiteral("speech"));

        // No row has a log: the first is chosen and no other row's edits stand under it.
        view.refill({"SBLGNT", "Strong"});
        QCOMPARE(view.comboBox()->currentText(), QStringLiteral("SBLGNT"));
        QCOMPARE(view.grid()->rowCount(), 0);

        // A row chosen with the keys shows its log.
        view.refill({"SBLGNT", "TL_KJV"});
        view.grid()->setRowCount(0);
        view.show();
        view.comboBox()->setFocus();
        QTest::keyClick(view.comboBox(), Qt::Key_Up);
        QTest::keyClick(view.comboBox(), Qt::Key_Down);
        QCOMPARE(view.comboBox()->currentText(), QStringLiteral("TL_KJV"));
        QCOMPARE(view.grid()->rowCount(), 1);
    }

    void correctionFileRowsGoToTheirPassage()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/report.txt";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The correction and report layout: book, chapter, verse, cell, remark.
        f.write("40\t5\t3\t1\tnote\r\n\nMRK\t2\t7\t4\n");
        f.close();
        TFrmCorrectionEdit view(dir.path());
        QVERIFY(!view.loadFile(dir.path() + "/missing.txt"));
        QVERIFY(view.loadFile(path));
        QCOMPARE(view.grid()->rowCount(), 4); // row 0 stays empty
        QCOMPARE(view.grid()->item(1, 5)->text(), QStringLiteral("note"));

        QSignalSpy go(&view, &TFrmCorrectionEdit::goToPassage);
        view.rowClicked(2); // no passage in it
        QCOMPARE(view.rowLabel()->text(), QStringLiteral("2"));
        view.rowClicked(1);
        view.rowClicked(3);
        QCOMPARE(go.size(), 2);
        QCOMPARE(go.at(0), (QVariantList{"40", 5, 3}));
        QCOMPARE(go.at(1), (QVariantList{"MRK", 2, 7}));
    }
};

QTEST_MAIN(TestFrmLogView)
#include "tst_frmlogview.moc"
