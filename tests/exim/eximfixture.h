#pragma once

#include "core/atomicfile.h"
#include "core/messages.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"

#include <QDir>
#include <QTemporaryDir>

// A small main text with one sublinear, shared by the export and import tests.
namespace zep::test::exim {

inline const QString kMain = QStringLiteral("TST");
inline const QString kSub = QStringLiteral("Literal.wl");

// Main-text forms; code 5 is the hyphen of a split word.
inline const QList<QStringList> kMainForms{{""},      {"en"}, {"arche"}, {"ho"},
                                           {"logos"}, {"-"},  {"kai"}};
inline const QList<QStringList> kRenderings{{""},     {"in"}, {"beginning"}, {"the"},
                                            {"word"}, {"-"},  {"and"}};

// MAT 1:1 en arche ho logos; MAT 1:2 kai ho - logos; MRK 1:1 arche logos.
inline StreamBuilder stream()
{
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2, 3, 4});
    s.verse(2).words({6, 3, 5, 4});
    s.book("MRK", "Mark", "Mrk").chapter(1).verse(1).words({2, 4});
    return s;
}

inline TPassageRef ref(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QString::fromLatin1(book);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

// One program directory with the main text and its first sublinear.
struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    SublinearEditor ed{lin, sink};

    explicit Fixture(const QList<QStringList> &renderings = kRenderings,
                     const QByteArray &selectors = {})
    {
        WordListFixture main;
        main.entries = rings(kMainForms);
        SublinearFixture sub;
        sub.wordList.fileName = kSub;
        sub.wordList.entries = rings(renderings);
        sub.selectors = selectors.isEmpty() ? QByteArray(stream().position(), '\0') : selectors;
        if (!fx.writeMainText(kMain, stream(), main, {sub}))
            qFatal("fixture not written");
        load();
    }
    void load()
    {
        lin = TintLin();
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
        lin.Wl.count = 2;
        lin.Wl.slot(1).fileName = kSub;
        lin.Wl.slot(1).visible = true;
        lin.WlCommitted = lin.Wl;
        if (!lin.ReadGroundStream() || !lin.LoadAtStartUp(sink) || lin.Wl.count != 2)
            qFatal("fixture not loaded");
    }
    // Sublinear text of every word place, in stream order.
    QList<QByteArray> texts() const
    {
        QList<QByteArray> out;
        for (qint32 p = 0; p <= lin.Gs.lastPosition(); ++p)
            if (isWordCode(lin.Gs.at(p)))
                out << lin.CellText(1, p);
        return out;
    }
    QString folder() const { return dir.path() + QStringLiteral("/import"); }
    QString writeImport(const QByteArray &text, const QByteArray &corrections = {})
    {
        QDir().mkpath(folder());
        const QString path = folder() + QStringLiteral("/Literal.exp");
        if (!writeFileAtomically(path, text))
            qFatal("import file not written");
        if (!corrections.isEmpty() &&
            !writeFileAtomically(folder() + QStringLiteral("/correction_in.txt"), corrections))
            qFatal("correction file not written");
        return path;
    }
    QByteArray fileBytes(const QString &path) const
    {
        QByteArray b;
        readWholeFile(path, b);
        return b;
    }
};

inline QByteArray tabbed(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += QByteArray(l).replace('|', '\t') + "\r\n";
    return out;
}

} // namespace zep::test::exim
