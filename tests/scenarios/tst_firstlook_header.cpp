#include "scenariosession.h"

#include "app/settings.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/ui/intlinwin.h"
#include "notes/ui/trnnotewin.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"
#include "textdb/transliteration.h"

#include <QWidget>

using namespace zep;
using namespace zep::test;

// What a new user sees first, without changing a setting: a Greek text that reads like one,
// rows named in words, and a header strip that always names the rows drawn below it.
class TstFirstLookHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void johnOneOneReadsAsGreek();
    void headerFollowsEveryLineSwitch();
    void uncialFaceDrawsCapitals();
    void translationsMarkChapterStarts();

private:
    static QStringList headerNames(TFrmZEPMain &main);
    static QStringList visibleRowNames(const TintLin &lin);
    static QString firstWords(ScenarioSession &s, int slot, int words);
};

QStringList TstFirstLookHeader::headerNames(TFrmZEPMain &main)
{
    QStringList names;
    QWidget *header = main.findChild<QWidget *>(QStringLiteral("IntLinHeader"));
    if (!header)
        return names;
    // The row labels, left to right.
    for (int i = 0; i < 20; ++i) {
        auto *l = header->findChild<QLabel *>(QStringLiteral("RowLabel%1").arg(i));
        if (l && !l->isHidden())
            names << l->text();
    }
    return names;
}

QStringList TstFirstLookHeader::visibleRowNames(const TintLin &lin)
{
    QStringList names;
    for (int i = 0; i < lin.WlCommitted.count; ++i)
        if (lin.WlCommitted.slot(i).visible)
            names << lin.WlCommitted.slot(i).caption();
    return names;
}

// The first words of the current verse in a row, as the row draws them: through the main
// text's display form and the row's character map.
QString TstFirstLookHeader::firstWords(ScenarioSession &s, int slot, int words)
{
    const TintLin &lin = *s.app->IntLin;
    const LineOptions &o = s.app->Settings->active.lineOptions;
    const Tsubl &sub = lin.WlCommitted.slot(slot);
    QStringList out;
    for (qint32 pos = s.main().intLinWin()->position() + 1;
         pos <= lin.Gs.lastPosition() && out.size() < words; ++pos) {
        const quint16 code = lin.Gs.at(pos);
        if (isVerseMarker(code) && !out.isEmpty())
            break;
        if (!isWordCode(code))
            continue;
        QString text = QString::fromLatin1(lin.CellText(slot, pos));
        if (slot == 0)
            text = ToDisplayForm(text, ScriptOptions{o.translit, o.ModernGreek, false});
        out << TRenderTxt::ToWide(text.toLatin1(),
                                  sub.remap ? &lin.CharMaps[size_t(slot)] : nullptr);
    }
    return out.join(QLatin1Char(' ')).normalized(QString::NormalizationForm_C);
}

void TstFirstLookHeader::johnOneOneReadsAsGreek()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    QVERIFY(s.main().intLinWin());
    s.main().GoToPassage(*ParsePassage(QStringLiteral("JHN 1:1")), PassageRefresh::NewPassage, true,
                         true);

    const TWl &wl = s.app->IntLin->WlCommitted;
    QVERIFY(s.app->Settings->active.lineOptions.ModernGreek);
    QVERIFY(s.action(QStringLiteral("Act_ModernGreekFont"))->isChecked());
    QCOMPARE(wl.slot(1).fileName, QStringLiteral("Accented.wl"));
    QVERIFY(wl.slot(1).visible);
    QCOMPARE(firstWords(s, 0, 5), QStringLiteral("εν αρχη ην ο λογος"));
    QCOMPARE(firstWords(s, 1, 5), QStringLiteral("Ἐν ἀρχῇ ἦν ὁ λόγος"));

    // Rows named in words, in the strip and on the Interlinear menu alike.
    const QStringList names = headerNames(s.main());
    for (const QString &name : {QStringLiteral("English (KJV)"), QStringLiteral("Strong's number"),
                                QStringLiteral("Lemma"), QStringLiteral("Parsing")})
        QVERIFY2(names.contains(name), qPrintable(names.join(QLatin1String(", "))));
    QCOMPARE(s.action(QStringLiteral("miSublinear6"))->text(), QStringLiteral("Transliteration"));

    // The same after a restart: the names come from the preset copied into the settings.
    s.restart();
    QVERIFY(s.ok());
    QCOMPARE(headerNames(s.main()), names);
}

void TstFirstLookHeader::headerFollowsEveryLineSwitch()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    // Ten switches over the sublinears: each off and on again, Transliteration on first.
    const int switches[] = {6, 5, 2, 3, 6, 1, 4, 2, 5, 1};
    QStringList before = headerNames(s.main());
    QCOMPARE(before, visibleRowNames(*s.app->IntLin));
    for (const int slot : switches) {
        QAction *a = s.action(QStringLiteral("miSublinear%1").arg(slot));
        QVERIFY(a && a->isVisible());
        const QString name = s.app->IntLin->WlCommitted.slot(slot).caption();
        const bool wasOn = a->isChecked();
        a->trigger();
        const QStringList now = headerNames(s.main());
        QCOMPARE(now, visibleRowNames(*s.app->IntLin));
        QCOMPARE(now.contains(name), !wasOn);
        QCOMPARE(now.size(), before.size() + (wasOn ? -1 : 1));
        before = now;
    }
}

void TstFirstLookHeader::uncialFaceDrawsCapitals()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    s.action(QStringLiteral("Act_UncialKoineFont"))->trigger();
    QVERIFY(!s.app->Settings->active.lineOptions.ModernGreek);
    QVERIFY(isUncialFace(s.app->IntLin->WlCommitted.slot(0).fonts[0].name));
    // The stored text stays lower case; only the drawing turns it into uncials.
    QCOMPARE(s.app->IntLin->CellText(0, s.main().intLinWin()->position() + 2),
             QByteArray("biblos"));
    QString drawn;
    for (const QChar c : QStringLiteral("βιβλος γενεσεως"))
        drawn += uncialForm(c);
    QCOMPARE(drawn, QStringLiteral("ΒΙΒΛΟϹ ΓΕΝΕϹΕΩϹ"));
}

void TstFirstLookHeader::translationsMarkChapterStarts()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    TTrnNoteWin *trn = s.main().trnNoteWin();
    QVERIFY(trn);
    // The first verse shown sits below its chapter's heading when it opens the chapter, at
    // the panel's top otherwise.
    auto firstTop = [&](const char *passage) {
        s.main().GoToPassage(*ParsePassage(QString::fromLatin1(passage)),
                             PassageRefresh::NewPassage, true, true);
        QCoreApplication::processEvents();
        const TCellVs &shown = trn->shownVerses(1);
        return shown.isEmpty() ? -1 : shown.first().top;
    };
    const int inside = firstTop("JHN 1:2");
    const int opening = firstTop("JHN 2:1");
    QVERIFY(inside >= 0);
    QVERIFY2(opening > inside + 10, qPrintable(QStringLiteral("%1 %2").arg(opening).arg(inside)));
}

QTEST_MAIN(TstFirstLookHeader)
#include "tst_firstlook_header.moc"
