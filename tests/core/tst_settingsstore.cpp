#include "core/appdirs.h"
#include "core/atomicfile.h"
#include "core/inifile.h"
#include "core/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace zep;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The document a crash-test writer saves in round n: every value carries n, so a file mixing
// two rounds or cut short is told apart from a whole one.
IniFile roundDocument(const QString &path, int n)
{
    IniFile ini(path);
    for (int s = 0; s < 40; ++s) {
        for (int k = 0; k < 50; ++k)
            ini.writeInteger(QStringLiteral("S%1").arg(s), QStringLiteral("k%1").arg(k), n);
    }
    ini.writeInteger(QStringLiteral("End"), QStringLiteral("round"), n);
    return ini;
}

} // namespace

class TstSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesCompareWithoutCase();
    void foreignFiles_data();
    void foreignFiles();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void integers_data();
    void integers();
    void storeResolvesKeysWithoutCase();
    void storeRejectsKeysLeavingTheRoot();
    void presetsAreKeysContainingPre();
    void failedWriteKeepsPreviousFile();
    void killedWriterLeavesWholeFile();
    void directories_data();
    void directories();
};

void TstSettingsStore::namesCompareWithoutCase()
{
    IniFile ini;
    ini.parse("[LineOption]\nJustify=1\n[linEoptioN]\ncenterword=1\njustify=0\n");
    QCOMPARE(ini.sections().size(), 1);
    QCOMPARE(ini.readBool(QStringLiteral("LINEOPTION"), QStringLiteral("JUSTIFY"), true), false);
    QCOMPARE(ini.readBool(QStringLiteral("lineoption"), QStringLiteral("CenterWord"), false), true);

    // A write under another spelling replaces the value and keeps the first spelling.
    ini.writeBool(QStringLiteral("LINEOPTION"), QStringLiteral("JUSTIFY"), true);
    QCOMPARE(ini.keys(QStringLiteral("lineoption")),
             QStringList({QStringLiteral("Justify"), QStringLiteral("centerword")}));
    QVERIFY(ini.toText().contains("[LineOption]\nJustify=1\n"));
}

// Files written by other editors: a byte-order mark, CR LF lines, comments, a single-byte code
// page, lines that are not ini lines.
void TstSettingsStore::foreignFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("byte-order-mark")
        << QByteArray("\xEF\xBB\xBF[misc]\r\nTBXTheme=Plain\r\n") << QStringLiteral("Plain");
    QTest::newRow("comments-and-junk")
        << QByteArray(
               "orphan=1\n; note\n# note\n[misc\nnot a key line\n[misc]\n=x\nTBXTheme = Plain \n")
        << QStringLiteral("Plain");
    QTest::newRow("latin-1") << QByteArray("[misc]\nTBXTheme=Caf\xE9\n")
                             << QStringLiteral("Caf\u00E9");
    QTest::newRow("utf-8") << QByteArray("[misc]\nTBXTheme=Caf\xC3\xA9\n")
                           << QStringLiteral("Caf\u00E9");
    QTest::newRow("last-value-wins")
        << QByteArray("[misc]\nTBXTheme=A\n[MISC]\ntbxtheme=Plain\n") << QStringLiteral("Plain");
}

void TstSettingsStore::foreignFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    IniFile ini;
    ini.parse(text);
    QCOMPARE(ini.readString(QStringLiteral("Misc"), QStringLiteral("TBXTheme")), expected);
    QCOMPARE(ini.sections(), QStringList{QStringLiteral("misc")});
}

void TstSettingsStore::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("Office11Adaptive");
    QTest::newRow("empty") << QString();
    QTest::newRow("equals-and-semicolon") << QStringLiteral("a=b;c");
    QTest::newRow("leading-and-trailing-blanks") << QStringLiteral("  two words ");
    QTest::newRow("quotes") << QStringLiteral("\"quoted\"");
    QTest::newRow("line-breaks") << QStringLiteral("one\ntwo\r\nthree");
    QTest::newRow("backslashes") << QStringLiteral("C:\\dir\\file");
    QTest::newRow("greek-and-hebrew") << QStringLiteral("λόγος בְּרֵאשִׁית");
    QTest::newRow("section-look-alike") << QStringLiteral("[Colors]");
}

void TstSettingsStore::valuesRoundTrip()
{
    QFETCH(QString, value);
    IniFile out;
    out.writeString(QStringLiteral("SearchHistory"), QStringLiteral("0"), value);
    out.writeString(QStringLiteral("SearchHistory"), QStringLiteral("1"), QStringLiteral("next"));
    IniFile in;
    in.parse(out.toText());
    QCOMPARE(
        in.readString(QStringLiteral("SearchHistory"), QStringLiteral("0"), QStringLiteral("?")),
        value);
    QCOMPARE(in.readString(QStringLiteral("SearchHistory"), QStringLiteral("1")),
             QStringLiteral("next"));
}

void TstSettingsStore::integers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QStringLiteral("42") << 42;
    QTest::newRow("negative") << QStringLiteral("-13") << -13;
    QTest::newRow("blanks") << QStringLiteral(" 7 ") << 7;
    QTest::newRow("dollar-hex-colour") << QStringLiteral("$E8F4F9") << 0xE8F4F9;
    QTest::newRow("0x-hex") << QStringLiteral("0xFF") << 255;
    QTest::newRow("32-bit-pattern") << QStringLiteral("$FFFFFFFF") << -1;
    QTest::newRow("text-gives-default") << QStringLiteral("abc") << -99;
    QTest::newRow("trailing-garbage-gives-default") << QStringLiteral("12x") << -99;
    QTest::newRow("overflow-gives-default") << QStringLiteral("99999999999") << -99;
    QTest::newRow("empty-gives-default") << QString() << -99;
}

void TstSettingsStore::integers()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    IniFile ini;
    ini.writeString(QStringLiteral("Misc"), QStringLiteral("v"), stored);
    QCOMPARE(ini.readInteger(QStringLiteral("misc"), QStringLiteral("V"), -99), expected);
}

void TstSettingsStore::storeResolvesKeysWithoutCase()
{
    QTemporaryDir tmp;
    SettingsStore store(tmp.path());
    IniFile main = store.open(mainSettingsKey(QStringLiteral(".ini")));
    QVERIFY(!main.existsOnDisk());
    main.writeInteger(QStringLiteral("Misc"), QStringLiteral("StartUpMode"), 2);
    QVERIFY(main.save());
    QVERIFY(QFileInfo(tmp.filePath(QStringLiteral("Software/ZEP2/ZEP.ini.ini"))).isFile());

    QVERIFY(store.keyExists(QStringLiteral("software\\zep2\\zep.INI.ini")));
    QCOMPARE(store.filePath(QStringLiteral("SOFTWARE/Zep2/zep.ini.INI")), main.path());
    QCOMPARE(store.open(QStringLiteral("software/zep2/ZEP.INI.INI"))
                 .readInteger(QStringLiteral("misc"), QStringLiteral("startupmode"), -1),
             2);
    // The second copy's key is a different file.
    QVERIFY(!store.keyExists(mainSettingsKey(QStringLiteral(".ini2"))));
}

void TstSettingsStore::storeRejectsKeysLeavingTheRoot()
{
    QTemporaryDir tmp;
    SettingsStore store(tmp.filePath(QStringLiteral("root")));
    QCOMPARE(store.filePath(presetKey(QStringLiteral("../../evil"))), QString());
    QCOMPARE(store.filePath(QStringLiteral("Software\\..\\..\\x")), QString());
    IniFile f = store.open(presetKey(QStringLiteral("../../evil")));
    f.writeInteger(QStringLiteral("a"), QStringLiteral("b"), 1);
    QVERIFY(!f.save());
    QVERIFY(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

void TstSettingsStore::presetsAreKeysContainingPre()
{
    QTemporaryDir tmp;
    SettingsStore store(tmp.path());
    for (const QString &key :
         {presetKey(QStringLiteral("default")), presetKey(QStringLiteral("OT")),
          mainSettingsKey(QStringLiteral(".ini")), editInfoKey(QStringLiteral("SBLGNT"))}) {
        IniFile f = store.open(key);
        f.writeInteger(QStringLiteral("x"), QStringLiteral("y"), 1);
        QVERIFY(f.save());
    }
    IniFile upper(tmp.filePath(QStringLiteral("Software/ZEP2/Mine.PRE")));
    upper.writeInteger(QStringLiteral("x"), QStringLiteral("y"), 1);
    QVERIFY(upper.save());
    // What a kill while a preset was written leaves: our hidden temporary, and a copy under
    // a longer name. Neither is a second preset.
    QString temp;
    const QString defaultFile = store.filePath(presetKey(QStringLiteral("default")));
    QVERIFY(writeTemporaryBeside(defaultFile, "[x]\r\n", temp));
    QVERIFY(QFile::copy(defaultFile, defaultFile + QStringLiteral(".Ab12Cd")));

    QStringList names = store.presetNames();
    names.sort(Qt::CaseInsensitive);
    QCOMPARE(names, QStringList(
                        {QStringLiteral("default"), QStringLiteral("Mine"), QStringLiteral("OT")}));
}

void TstSettingsStore::failedWriteKeepsPreviousFile()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("ZEP.ini"));
    IniFile first(path);
    first.writeInteger(QStringLiteral("Misc"), QStringLiteral("ZoomIdx"), 4);
    QVERIFY(first.save());
    const QByteArray before = fileBytes(path);

    // The directory for the temporary file cannot be created: the target's parent is a file.
    IniFile blocked(path + QStringLiteral("/child.ini"));
    blocked.writeInteger(QStringLiteral("Misc"), QStringLiteral("ZoomIdx"), 8);
    QString error;
    QVERIFY(!blocked.save(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), before);
}

// A writer process rewrites one file as fast as it can and is killed at random moments; after
// each kill the file is one whole round, never a mix or a cut.
void TstSettingsStore::killedWriterLeavesWholeFile()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Software/ZEP2/default.pre"));
    QVERIFY(roundDocument(path, 0).save());
    const QByteArray exe = QCoreApplication::applicationFilePath().toLocal8Bit();

    for (int attempt = 0; attempt < 8; ++attempt) {
        QProcess writer;
        writer.setProgram(QString::fromLocal8Bit(exe));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEP_TEST_WRITER"), path);
        writer.setProcessEnvironment(env);
        writer.start();
        QVERIFY(writer.waitForStarted());
        QThread::msleep(30 + QRandomGenerator::global()->bounded(120));
        writer.kill();
        QVERIFY(writer.waitForFinished());

        IniFile ini(path);
        QVERIFY(ini.load());
        const int round = ini.readInteger(QStringLiteral("End"), QStringLiteral("round"), -1);
        QVERIFY(round >= 0);
        QCOMPARE(ini.toText(), roundDocument(path, round).toText());
    }
}

void TstSettingsStore::directories_data()
{
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QString>("override");
    QTest::newRow("portable-copy") << true << QString();
    QTest::newRow("per-user-data") << false << QString();
    QTest::newRow("explicit-override") << true << QStringLiteral("elsewhere");
}

void TstSettingsStore::directories()
{
    QFETCH(bool, portable);
    QFETCH(QString, override);
    QTemporaryDir tmp;
    const QString exeDir = tmp.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(exeDir));
    if (portable)
        QVERIFY(QDir().mkpath(exeDir + QStringLiteral("/interlinear")));
    const QString overrideDir = override.isEmpty() ? QString() : tmp.filePath(override);

    const AppDirs d = AppDirs::resolve(exeDir, overrideDir);
    QString expected = !overrideDir.isEmpty() ? overrideDir + '/'
                       : portable             ? exeDir + '/'
                                              : AppDirs::userDataProgramDir();
    QCOMPARE(d.programDir, expected);
    QCOMPARE(d.defaultDir, expected + QStringLiteral("Default.ini/"));
    QCOMPARE(d.interlinearDir, expected + QStringLiteral("interlinear/"));
    QCOMPARE(d.notesDir, expected + QStringLiteral("olb/"));
    QCOMPARE(withTrailingSlash(QString()), QString());
    QCOMPARE(withTrailingSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    QCOMPARE(instanceSuffixFor(1), QStringLiteral(".ini"));
    QCOMPARE(instanceSuffixFor(3), QStringLiteral(".ini3"));
}

int main(int argc, char **argv)
{
    // Child mode of the crash test: rewrite the file round after round until killed.
    const QString writerPath = qEnvironmentVariable("ZEP_TEST_WRITER");
    if (!writerPath.isEmpty()) {
        IniFile current(writerPath);
        current.load();
        int round = current.readInteger(QStringLiteral("End"), QStringLiteral("round"), 0);
        for (;;) {
            if (!roundDocument(writerPath, ++round).save())
                return 1;
        }
    }
    QCoreApplication app(argc, argv);
    TstSettingsStore t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settingsstore.moc"
