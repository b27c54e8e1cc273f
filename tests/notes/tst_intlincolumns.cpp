#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "notes/ui/intlincolumns.h"
#include "trnfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

TPassageRef at(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(book);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

QList<int> verses(const TCellVs &vs)
{
    QList<int> out;
    for (const TCellVsItem &i : vs)
        out.append(i.verse);
    return out;
}

} // namespace

class TestIntLinColumns : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    TranslationSlots m_slots;
    TSettings m_settings;
    QImage m_image{800, 600, QImage::Format_RGB32};
    const QList<QRect> m_boxes{QRect(400, 0, 190, 600), QRect(600, 0, 190, 600)};

    // Lines 40 pixels apart: the first begins verses 1 and 2, the second verse 3.
    void paint(TIntLinColumns &c)
    {
        m_image.fill(Qt::white);
        QPainter p(&m_image);
        c.reset();
        c.placeVerses(p, {at("MAT", 1, 1), at("MAT", 1, 2)}, 0, m_boxes, 600);
        c.placeVerses(p, {at("MAT", 1, 3)}, 40, m_boxes, 600);
        c.placeVerses(p, {at("GEN", 1, 1)}, 80, m_boxes, 600);
    }

private Q_SLOTS:
    void initTestCase()
    {
        installFontSubstitutions();
        QVERIFY(m_tmp.isValid());
        QVERIFY(test::writeTwoTranslations(m_tmp.path()));
        QCOMPARE(m_slots.init(m_tmp.path(), {QStringLiteral("KJV"), QStringLiteral("WEB")}), 2);
    }

    // Each box starts at its line or below the column's previous box.
    void boxesStackBelowTheirLine()
    {
        TIntLinColumns c(m_slots, m_settings);
        c.setColumnSource(1, 0);
        c.setColumnSource(2, 1);
        QCOMPARE(c.columnNames().mid(0, 2), QStringList({"KJV", "WEB"}));
        paint(c);
        const TCellVs &kjv = c.shownVerses(1);
        const TCellVs &web = c.shownVerses(2);
        QCOMPARE(verses(kjv), QList<int>({1, 2, 3}));
        QCOMPARE(verses(web), QList<int>({1, 2, 3}));
        for (const TCellVs *vs : {&kjv, &web}) {
            QCOMPARE(vs->at(0).top, 0);
            QVERIFY(vs->at(1).top >= vs->at(0).bottom);
            QVERIFY(vs->at(2).top >= qMax(40, vs->at(1).bottom));
        }
        // the long verse of the second column pushes its next box down, not the first column's
        QVERIFY(web[2].top > kjv[2].top);
        QVERIFY(web[1].bottom > 200);
        QCOMPARE(c.storeReads(), 6); // Genesis is in neither
    }

    void twoColumnsOfOneTranslationReadOnce()
    {
        TIntLinColumns c(m_slots, m_settings);
        c.setColumnSource(1, 1);
        c.setColumnSource(2, 1);
        paint(c);
        QCOMPARE(verses(c.shownVerses(2)), verses(c.shownVerses(1)));
        QCOMPARE(c.shownVerses(2)[1].content, c.shownVerses(1)[1].content);
        QCOMPARE(c.storeReads(), 3);
    }

    // Translation on top: each box fills with verses from the first one, a shared translation
    // read once.
    void topBoxesFillWithConsecutiveVerses()
    {
        TIntLinColumns c(m_slots, m_settings);
        c.setColumnSource(1, 0);
        c.setColumnSource(2, 1);
        c.setColumnSource(3, 0);
        m_image.fill(Qt::white);
        QPainter p(&m_image);
        const QList<QRect> boxes{QRect(0, 0, 260, 300), QRect(270, 0, 260, 60),
                                 QRect(540, 0, 250, 300)};
        c.drawTopBoxes(p, at("MAT", 1, 3), boxes);
        QCOMPARE(verses(c.shownVerses(1)), QList<int>({3, 1, 2, 4, 1}));
        QCOMPARE(verses(c.shownVerses(3)), verses(c.shownVerses(1)));
        QCOMPARE(verses(c.shownVerses(2)), QList<int>({3}));
        QCOMPARE(c.shownVerses(1)[1].passage.Chapter, quint8(2));
        for (const TCellVsItem &i : c.shownVerses(2))
            QVERIFY(i.top < 60);
    }

    // Translation on top: a notes box shows the notes of the verses the first translation box
    // shows, and nothing for the verses without one.
    void topNotesFollowTheTranslationBox()
    {
        QTemporaryDir dir;
        const QString chapter = dir.filePath(QStringLiteral("Mine.n/MAT"));
        QVERIFY(QDir().mkpath(chapter));
        for (const auto &[file, text] : {std::pair{"00001.vs", "00001\r\nbefore the box\r\n"},
                                         std::pair{"00002.vs", "00002\r\nwhere is he\r\n"}}) {
            QFile f(chapter + QLatin1Char('/') + QLatin1String(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        RecordingMessageSink sink;
        TIntLinColumns c(m_slots, m_settings);
        TrnSource mine;
        mine.name = QStringLiteral("Mine");
        mine.kind = 'N';
        c.setSources(TTrnNoteWin::translationSources(m_slots) << mine);
        c.useNotes(sink, dir.path(), dir.filePath(QStringLiteral("olb")));
        c.setColumnSource(1, 0);
        c.setColumnSource(2, 2);
        m_image.fill(Qt::white);
        QPainter p(&m_image);
        c.drawTopBoxes(p, at("MAT", 1, 3), {QRect(0, 0, 390, 300), QRect(400, 0, 390, 300)});
        QCOMPARE(verses(c.shownVerses(1)), QList<int>({3, 1, 2, 4, 1}));
        const TCellVs &notes = c.shownVerses(2);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0].passage.Chapter, quint8(2));
        QCOMPARE(notes[0].verse, 2);
        QCOMPARE(notes[0].displayText(), QStringLiteral("where is he"));
        QCOMPARE(notes[0].top, 0);
    }

    void resetEmptiesTheColumns()
    {
        TIntLinColumns c(m_slots, m_settings);
        paint(c);
        QVERIFY(!c.shownVerses(1).isEmpty());
        c.reset();
        QVERIFY(c.shownVerses(1).isEmpty());
        QVERIFY(c.shownVerses(11).isEmpty());
    }
};

QTEST_MAIN(TestIntLinColumns)
#include "tst_intlincolumns.moc"
