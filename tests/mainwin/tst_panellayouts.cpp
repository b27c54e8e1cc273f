#include "core/inifile.h"
#include "mainwin/panellayouts.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zep;

namespace {

// Three panels of one dock at the given tops, in a dock `height` high.
QList<TStackEntry> stack(std::initializer_list<int> tops, int height)
{
    QList<TStackEntry> list;
    int tag = 1;
    for (int top : tops) {
        TStackEntry e;
        e.tag = tag++;
        e.top = top;
        list.append(e);
    }
    TStackEntry end;
    end.top = height;
    list.append(end);
    return list;
}

QList<int> heights(const QList<TStackEntry> &list)
{
    QList<int> out;
    for (int i = 0; i + 1 < int(list.size()); ++i)
        out.append(stackHeight(list, i));
    return out;
}

// The five layouts with a value of every kind away from its default.
IniFile sampleLayouts()
{
    IniFile ini;
    for (int n = 1; n <= kLayoutCount; ++n) {
        TLayoutSlot slot = defaultLayoutSlot(n);
        slot.panel(PanelCV).SplitHeight = 100 + n;
        slot.panel(PanelSR).Maximized = n == 2;
        slot.panel(PanelSR).MaximizedMin = n == 3;
        slot.panel(PanelTN).Width = 200 + n;
        slot.panel(PanelInt).DockPos = n;
        slot.intColCnt = n;
        slot.intFraction = 0.125 * n;
        slot.srColCnt = 10 - n;
        slot.srFraction = 0.3;
        slot.trnColCnt = n + 1;
        writeLayoutSlot(ini, n, slot);
    }
    return ini;
}

} // namespace

class TstPanelLayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readCutsValuesBack_data();
    void readCutsValuesBack();
    void writeAndReadRoundTrip();
    void filesAsBefore();
    void absentKeysKeepTheSlot();
    void minimize();
    void maximizeAndRestoreGiveHeightsBack();
    void setHeight();
};

void TstPanelLayouts::readCutsValuesBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::newRow("split-height-12000") << "PanelCV2"
                                        << "SplitHeight"
                                        << "12000"
                                        << "cvHeight" << 9999.0;
    QTest::newRow("translations-columns-0") << "PanelTrn2"
                                            << "TNColCnt"
                                            << "0"
                                            << "trnCols" << 1.0;
    QTest::newRow("translations-columns-11") << "PanelTrn2"
                                             << "TNColCnt"
                                             << "11"
                                             << "trnCols" << 10.0;
    QTest::newRow("interlinear-columns-15") << "PanelInt2"
                                            << "TNcolCnt"
                                            << "15"
                                            << "intCols" << 10.0;
    QTest::newRow("search-columns-15") << "PanelSR2"
                                       << "TNcolCnt"
                                       << "15"
                                       << "srCols" << 10.0;
    QTest::newRow("ttline-250") << "PanelInt2"
                                << "ttline"
                                << "250"
                                << "intFraction" << 0.25;
    QTest::newRow("search-ttline-333") << "PanelSR2"
                                       << "ttline"
                                       << "333"
                                       << "srFraction" << 0.333;
    QTest::newRow("dock-tag-out-of-range") << "PanelTrn2"
                                           << "dockTag"
                                           << "9"
                                           << "trnDock" << 1.0;
}

void TstPanelLayouts::readCutsValuesBack()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(double, expected);
    IniFile ini;
    ini.writeString(section, key, value);
    TLayoutSlot slot = defaultLayoutSlot(2);
    readLayoutSlot(ini, 2, slot);
    const QMap<QString, double> got{{"cvHeight", slot.panel(PanelCV).SplitHeight},
                                    {"trnCols", slot.trnColCnt},
                                    {"intCols", slot.intColCnt},
                                    {"srCols", slot.srColCnt},
                                    {"intFraction", slot.intFraction},
                                    {"srFraction", slot.srFraction},
                                    {"trnDock", slot.panel(PanelTN).dockTag}};
    QCOMPARE(got.value(field), expected);
}

void TstPanelLayouts::writeAndReadRoundTrip()
{
    TLayoutSlot slot = defaultLayoutSlot(1);
    QCOMPARE(slot.panel(PanelTN).dockTag, int(DockRight));
    QCOMPARE(slot.panel(PanelTN).Width, 250);
    slot.panel(PanelSR).Minimized = true;
    slot.panel(PanelSR).MaximizedMin = true;
    slot.panel(PanelCV).Maximized = true;
    slot.panel(PanelInt).SplitHeight = 412;
    slot.intMode = 3;
    slot.trnColCnt = 2;
    IniFile ini;
    writeLayoutSlot(ini, 4, slot);
    // Fractions are kept as thousandths; note the translations key's capital C.
    QCOMPARE(ini.readString(QStringLiteral("PanelInt4"), QStringLiteral("ttline")),
             QStringLiteral("200"));
    QCOMPARE(ini.readString(QStringLiteral("PanelTrn4"), QStringLiteral("TNColCnt")),
             QStringLiteral("2"));
    QCOMPARE(ini.readString(QStringLiteral("PanelInt4"), QStringLiteral("nIntLayoutMode")),
             QStringLiteral("3"));
    // Through the settings' raw sections and back.
    IniFile again;
    sectionsToIni(iniToSections(ini), again);
    TLayoutSlot read = defaultLayoutSlot(5);
    readLayoutSlot(again, 4, read);
    QCOMPARE(read, slot);
}

void TstPanelLayouts::absentKeysKeepTheSlot()
{
    for (int n = 1; n <= kLayoutCount; ++n) {
        TLayoutSlot slot = defaultLayoutSlot(n);
        readLayoutSlot(IniFile(), n, slot);
        QCOMPARE(slot, defaultLayoutSlot(n));
    }
    QCOMPARE(defaultLayoutSlot(5).intMode, 4);
    QVERIFY(!defaultLayoutSlot(3).panel(PanelTN).visible);
}

void TstPanelLayouts::minimize()
{
    // The top panel of three: it keeps only its caption bar.
    QList<TStackEntry> s = stack({0, 300, 500}, 800);
    QVERIFY(stackEntries(s, 1, StackMinimize, 0));
    QCOMPARE(s[1].top, 21);
    QCOMPARE(heights(s), (QList<int>{21, 479, 300}));
    QVERIFY(s[0].minimized);
    QCOMPARE(s[0].restoreTop, 300);
    // Restored, it has its height back.
    QVERIFY(stackEntries(s, 1, StackRestoreMinimized, 0));
    QCOMPARE(heights(s), (QList<int>{300, 200, 300}));

    // A middle panel collapses upward against the one below.
    s = stack({0, 300, 500}, 800);
    QVERIFY(stackEntries(s, 2, StackMinimize, 0));
    QCOMPARE(heights(s), (QList<int>{479, 21, 300}));

    // The last open panel of a dock stays open.
    s = stack({0, 300}, 800);
    QVERIFY(stackEntries(s, 1, StackMinimize, 0));
    QVERIFY(stackEntries(s, 2, StackMinimize, 0));
    QVERIFY(!s[1].minimized);
    QCOMPARE(heights(s), (QList<int>{21, 779}));

    // A panel not in the dock: nothing happens.
    s = stack({0, 300}, 800);
    QVERIFY(!stackEntries(s, 4, StackMinimize, 0));
}

void TstPanelLayouts::maximizeAndRestoreGiveHeightsBack()
{
    for (int tag = 1; tag <= 3; ++tag) {
        QList<TStackEntry> s = stack({0, 300, 500}, 800);
        QVERIFY(stackEntries(s, tag, StackMaximize, 0));
        QList<int> expected{21, 21, 21};
        expected[tag - 1] = 800 - 42;
        QCOMPARE(heights(s), expected);
        QVERIFY(s[tag - 1].maximized);
        QVERIFY(stackEntries(s, tag, StackRestoreMaximized, 0));
        QCOMPARE(heights(s), (QList<int>{300, 200, 300}));
        QVERIFY(!s[tag - 1].maximized);
    }
    // A minimized panel stays collapsed through maximize and restore of another.
    QList<TStackEntry> s = stack({0, 300, 500}, 800);
    QVERIFY(stackEntries(s, 3, StackMinimize, 0));
    QVERIFY(stackEntries(s, 1, StackMaximize, 0));
    QVERIFY(stackEntries(s, 1, StackRestoreMaximized, 0));
    QCOMPARE(heights(s).last(), 21);
    QVERIFY(s[2].minimized);
}

void TstPanelLayouts::setHeight()
{
    QList<TStackEntry> s = stack({0, 300, 500}, 800);
    QVERIFY(stackEntries(s, 1, StackSetHeight, 250));
    QCOMPARE(heights(s), (QList<int>{250, 250, 300}));
    // Never lower than the caption bar.
    QVERIFY(stackEntries(s, 2, StackSetHeight, 10));
    QCOMPARE(heights(s).first(), 21);
    QVERIFY(heights(s)[1] >= 21);
}

// Keys and their order stay as the files on users' disks have them, and reading such a file
// and writing it again gives it back byte for byte.
void TstPanelLayouts::filesAsBefore()
{
    QFile f(QDir(qEnvironmentVariable("ZEP_SOURCE_DIR"))
                .filePath(QStringLiteral("tests/mainwin/fixtures/layouts.ini")));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray expected = f.readAll();
    QCOMPARE(sampleLayouts().toText(), expected);

    IniFile in;
    in.parse(expected);
    IniFile out;
    for (int n = 1; n <= kLayoutCount; ++n) {
        TLayoutSlot slot;
        readLayoutSlot(in, n, slot);
        writeLayoutSlot(out, n, slot);
    }
    QCOMPARE(out.toText(), expected);
}

QTEST_GUILESS_MAIN(TstPanelLayouts)
#include "tst_panellayouts.moc"
