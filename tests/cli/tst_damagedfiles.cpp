#include "app/translationslots.h"
#include "cli/toolcommand.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "notes/notes.h"
#include "support/fixturebuilder.h"
#include "support/translationfixture.h"
#include "textdb/calcpos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace zep;
using namespace zep::test;

namespace {

constexpr quint32 kSeed = 20261225;

struct Run
{
    int rc = 0;
    QString out;
    QStringList messages;
};

Run runTool(const QStringList &args)
{
    Run r;
    QTextStream out(&r.out);
    RecordingMessageSink sink;
    r.rc = zep::runTool(args, out, sink);
    out.flush();
    r.messages = sink.texts();
    return r;
}

// A main text of Matthew 1-2 and a translation of it, written into `dir`.
void writeProgramDir(const QString &dir)
{
    FixtureBuilder fx(dir);
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2}).verse(2).words({2, 1});
    s.verse(3).words({1}).chapter(2).verse(1).words({2}).verse(2).words({1, 2});
    WordListFixture main;
    main.entries = rings({{""}, {"biblos"}, {"genesews"}});
    QVERIFY(fx.writeMainText("TST", s, main, {}));
    TranslationFixture kjv("KJV");
    kjv.book("MAT", "Matthew", "Mat").chapter(1);
    kjv.verse(1, "The book of the generation of Jesus Christ, the son of David.");
    kjv.verse(2, "Abraham begat Isaac; and Isaac begat Jacob;");
    kjv.verse(3, "And Judas begat Phares and Zara of Thamar;");
    kjv.chapter(2).verse(1, "Now when Jesus was born in Bethlehem of Judaea,");
    kjv.verse(2, "Saying, Where is he that is born King of the Jews?");
    QVERIFY(writeTranslation(dir, kjv));
}

const QStringList kShow{"show", "--range", "MAT 1:1", "MAT 2:1", "--translations"};

QByteArray randomBytes(QRandomGenerator &rng, int n)
{
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

// Damages one file the way disks and copies do: cut short, grown by garbage, bytes changed.
// Bytes are changed only in the files whose every byte the others describe; a changed letter
// in the text blob or a word code changed into another word cannot be told from an edit.
QString damage(const QString &dir, QRandomGenerator &rng, QString &how)
{
    static const QStringList files{"KJV.WI1", "KJV.WI2", "KJV.Wgp", "KJV.GD", "KJV.gdi"};
    const QString name = files[int(rng.bounded(files.size()))];
    const QString path = dir + "/KJV.t/" + name;
    QByteArray data;
    readWholeFile(path, data);
    const bool changeable = name.endsWith("WI1") || name.endsWith("WI2");
    switch (rng.bounded(changeable ? 3 : 2)) {
    case 0:
        data.truncate(int(rng.bounded(qMax<qsizetype>(data.size(), 1))));
        how = "cut to " + QString::number(data.size());
        break;
    case 1:
        data += randomBytes(rng, 1 + int(rng.bounded(40)));
        how = "grown to " + QString::number(data.size());
        break;
    default: {
        const int at = int(rng.bounded(qMax<qsizetype>(data.size(), 1)));
        const char old = data.isEmpty() ? 0 : data[at];
        char c = old;
        while (c == old)
            c = char(rng.bounded(256));
        if (!data.isEmpty())
            data[at] = c;
        how = "byte " + QString::number(at) + " changed";
    }
    }
    writeFileAtomically(path, data);
    return name;
}

bool namesFile(const QStringList &messages, const QString &name)
{
    for (const QString &m : messages)
        if (m.contains(name) && m.contains("damaged"))
            return true;
    return false;
}

} // namespace

class TestDamagedFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A few hundred damaged translations through the tool and through the slots the start-up
    // opens: each either reads exactly as before or is reported by the damaged file's name.
    void damagedTranslations()
    {
        QTemporaryDir pristine;
        writeProgramDir(pristine.path());
        const Run good = runTool(QStringList{"--program-dir", pristine.path()} + kShow);
        QCOMPARE(good.rc, 0);
        QVERIFY(good.out.contains("KJV\tThe book of the generation"));
        QVERIFY(good.messages.isEmpty());

        QRandomGenerator rng(kSeed);
        int reported = 0;
        for (int n = 0; n < 300; ++n) {
            QTemporaryDir dir;
            writeProgramDir(dir.path());
            QString how;
            const QString file = damage(dir.path(), rng, how);
            const QString what = QStringLiteral("case %1: %2 %3").arg(n).arg(file, how);

            const Run r = runTool(QStringList{"--program-dir", dir.path()} + kShow);
            const bool sameText = r.rc == 0 && r.out == good.out;
            QVERIFY2(sameText || (r.rc != 0 && namesFile(r.messages, file)),
                     qPrintable(what + "\n" + r.out + r.messages.join('\n')));

            RecordingMessageSink sink;
            TranslationSlots slots(&sink);
            const bool opened = slots.init(dir.path(), {"KJV"}) == 1;
            if (sameText)
                QVERIFY2(opened && sink.texts().isEmpty(), qPrintable(what));
            else
                QVERIFY2(namesFile(sink.texts(), file),
                         qPrintable(what + "\n" + sink.texts().join('\n')));
            if (!sameText)
                ++reported;
        }
        QVERIFY2(reported > 250, qPrintable(QString::number(reported)));
    }

    // Damaged verse-notes files: a binary file or notes out of order is reported by name and
    // shows no note, never another verse's note.
    void damagedNotes()
    {
        QRandomGenerator rng(kSeed + 1);
        for (int n = 0; n < 100; ++n) {
            QTemporaryDir dir;
            QByteArray text;
            for (int k = 1; k <= 9; ++k)
                text += "0000" + QByteArray::number(k) + "\r\nnote of verse " +
                        QByteArray::number(k) + "\r\n";
            QString how;
            if (n % 2 == 0) {
                const int at = int(rng.bounded(text.size()));
                text.insert(at, QByteArray(1 + int(rng.bounded(3)), '\0'));
                how = "zero bytes at " + QString::number(at);
            } else {
                // Two key lines exchanged.
                const int a = 1 + int(rng.bounded(9));
                int b = a;
                while (b == a)
                    b = 1 + int(rng.bounded(9));
                text.replace("0000" + QByteArray::number(a) + "\r\n", "#A#");
                text.replace("0000" + QByteArray::number(b) + "\r\n",
                             "0000" + QByteArray::number(a) + "\r\n");
                text.replace("#A#", "0000" + QByteArray::number(b) + "\r\n");
                how = QStringLiteral("keys %1 and %2 exchanged").arg(a).arg(b);
            }
            RecordingMessageSink sink;
            Tnotes notes(sink);
            notes.setKind(Tnotes::NotesFile);
            notes.setDBDir(dir.path());
            TPassageRef p;
            p.Bks = "MAT";
            p.Chapter = 1;
            p.Verse = 1;
            notes.setPassage(p);
            const QString path = notes.filePath();
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QVERIFY(writeFileAtomically(path, text));
            for (int k = 1; k <= 9; ++k) {
                p.Verse = qint16(k);
                notes.setPassage(p);
                const QString note = notes.ReadNote();
                QVERIFY2(note.isEmpty(), qPrintable(how + ": " + note));
            }
            QCOMPARE(notes.Error(), 3);
            QVERIFY2(namesFile(sink.texts(), path), qPrintable(how + sink.texts().join('\n')));
            QCOMPARE(sink.texts().size(), 1); // told once
        }
    }
};

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
