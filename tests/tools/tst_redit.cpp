#include "tools/ui/redit.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

using namespace zep;

namespace {

// The format the rich box shows at character `index` (the format of the fragment holding it).
QTextCharFormat formatAt(const tRicheditX *box, int index)
{
    QTextCursor c(box->document());
    c.setPosition(index);
    c.setPosition(index + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

void select(TREdit &ed, int from, int to)
{
    QTextCursor c(ed.richBox()->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    ed.richBox()->setTextCursor(c);
}

struct Editor
{
    QWidget host;
    tREstyleBar bar{&host};
    TREStyleBarShare share{bar};
    TREdit ed{&host};
    Editor()
    {
        ed.setGeometry(0, 30, 300, 60);
        share.bind(&ed);
        ed.setFontColor(0x000000);
        ed.setActive(true);
        host.show();
    }
    QToolButton *styleButton(int bit) const { return bar.styleButton(bit); }
};

} // namespace

class TestREdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markupRoundTrip_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QList<int>>("styles");
        QTest::addColumn<QString>("rebuilt");
        QTest::newRow("bold then plain") << "<b>ab</b>c"
                                         << "abc" << QList<int>{1, 1, 0} << "<b>ab</b>c";
        // Opened and closed in bit order, whatever the order typed.
        QTest::newRow("light colour 2") << "<c2><l>x</l></c2>"
                                        << "x" << QList<int>{0x88} << "<l><c2>x</l></c2>";
        QTest::newRow("unclosed at end") << "a<i>b"
                                         << "ab" << QList<int>{0, 2} << "a<i>b</i>";
        QTest::newRow("unknown tag") << "<sup>x</sup>"
                                     << "x" << QList<int>{0} << "x";
        // A long name keeps its first two and last characters: "hl1" is no tag.
        QTest::newRow("long name") << "<hlx1>x"
                                   << "x" << QList<int>{0} << "x";
        QTest::newRow("case sensitive") << "<B>x</B>"
                                        << "x" << QList<int>{0} << "x";
        QTest::newRow("marker tags kept")
            << "<hl>a</hl><A>b</A>"
            << "ab" << QList<int>{0x400, 0x4000} << "<hl>a</hl><A>b</A>";
    }
    void markupRoundTrip()
    {
        QFETCH(QString, source);
        QFETCH(QString, plain);
        QFETCH(QList<int>, styles);
        QFETCH(QString, rebuilt);
        const QList<REChar> chars = parseREMarkup(source);
        QString text;
        QList<int> got;
        for (const REChar &c : chars) {
            text += c.ch;
            got << c.style;
        }
        QCOMPARE(text, plain);
        QCOMPARE(got, styles);
        QCOMPARE(buildREMarkup(chars), rebuilt);
    }

    void parsingStopsAt255Characters()
    {
        QCOMPARE(parseREMarkup(QString(300, QLatin1Char('a'))).size(), 255);
    }

    void typedSourceShowsStylesAndStyleButtonRebuildsIt()
    {
        Editor e;
        QTest::keyClicks(e.ed.sourceBox(), QStringLiteral("<b>ab</b>c"));
        QCOMPARE(e.ed.richBox()->toPlainText(), QStringLiteral("abc"));
        QVERIFY(formatAt(e.ed.richBox(), 0).fontWeight() > QFont::Normal);
        QVERIFY(formatAt(e.ed.richBox(), 1).fontWeight() > QFont::Normal);
        QCOMPARE(formatAt(e.ed.richBox(), 2).fontWeight(), int(QFont::Normal));

        select(e.ed, 2, 3);
        QVERIFY(!e.styleButton(REItalic)->isChecked());
        e.styleButton(REItalic)->click();
        QCOMPARE(e.ed.text(), QStringLiteral("<b>ab</b><i>c</i>"));
        QVERIFY(formatAt(e.ed.richBox(), 2).fontItalic());

        // The buttons follow the character before the caret end.
        select(e.ed, 0, 1);
        QVERIFY(e.styleButton(REBold)->isChecked());
        QVERIFY(!e.styleButton(REItalic)->isChecked());

        // "n" clears the shown styles of the selection.
        select(e.ed, 0, 3);
        e.bar.clearButton()->click();
        QCOMPARE(e.ed.text(), QStringLiteral("abc"));
    }

    void coloursAndSuperscriptReadBackFromTheRichBox()
    {
        Editor e;
        e.ed.setFontColor(0x102030);
        e.ed.sourceBox()->setText(QStringLiteral("<c2><l>x</l></c2><s>y</s><g>z</g><c1>w</c1>"));
        QCOMPARE(formatAt(e.ed.richBox(), 0).foreground().color(), toQColor(e.ed.colour(2, true)));
        QCOMPARE(formatAt(e.ed.richBox(), 1).verticalAlignment(),
                 QTextCharFormat::AlignSuperScript);
        QVERIFY(formatAt(e.ed.richBox(), 2).background().style() != Qt::NoBrush);
        QCOMPARE(formatAt(e.ed.richBox(), 3).foreground().color(), toQColor(e.ed.colour(1, false)));
        // Colour 1 is FontColor moved 70 % towards blue.
        QCOMPARE(e.ed.colour(1, false), WinColour(0xB70A0E));

        // Typing at the end continues the last format; everything is read back from the box.
        QTextCursor c(e.ed.richBox()->document());
        c.movePosition(QTextCursor::End);
        e.ed.richBox()->setTextCursor(c);
        QTest::keyClicks(e.ed.richBox(), QStringLiteral("v"));
        QCOMPARE(e.ed.text(), QStringLiteral("<l><c2>x</l></c2><s>y</s><g>z</g><c1>wv</c1>"));
    }

    void richEditDropsTagsItCannotShow()
    {
        Editor e;
        QTest::keyClicks(e.ed.sourceBox(), QStringLiteral("<hl>ab</hl><sup>c"));
        QCOMPARE(e.ed.text(), QStringLiteral("<hl>ab</hl><sup>c")); // the source is kept as typed
        QCOMPARE(e.ed.richBox()->toPlainText(), QStringLiteral("abc"));
        QTest::keyClicks(e.ed.richBox(), QStringLiteral("d"));
        QCOMPARE(e.ed.text(), QStringLiteral("dabc"));
    }

    void insertButtons()
    {
        Editor e;
        e.ed.sourceBox()->setText(QStringLiteral("word"));
        select(e.ed, 4, 4);
        e.bar.insertButtons().at(2)->click(); // "(p)"
        QCOMPARE(e.ed.text(), QStringLiteral("word<s>(p)</s>"));
        QCOMPARE(e.ed.richBox()->textCursor().position(), 7);

        // A plain character replaces the selection and takes the style before it.
        e.ed.sourceBox()->setText(QStringLiteral("<b>ab</b>c"));
        select(e.ed, 2, 3);
        e.bar.insertButtons().at(0)->click(); // "·"
        QCOMPARE(e.ed.text(), QStringLiteral("<b>ab") + QChar(183) + QStringLiteral("</b>"));
    }

    void inactiveEditorDoesNotSynchronise()
    {
        Editor e;
        int changes = 0;
        connect(&e.ed, &TREdit::OnEditChange, &e.ed, [&changes] { ++changes; });
        e.ed.setActive(false);
        QTest::keyClicks(e.ed.sourceBox(), QStringLiteral("<b>x"));
        QCOMPARE(e.ed.richBox()->toPlainText(), QString());
        QCOMPARE(changes, 4); // the owner hears every change all the same
        e.ed.Clear();
        QCOMPARE(e.ed.text(), QString());
        QVERIFY(!e.ed.active());
    }
};

QTEST_MAIN(TestREdit)
#include "tst_redit.moc"
