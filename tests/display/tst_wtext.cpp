#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/wtext.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace zep;

class tst_Wtext : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TRenderTxt> r;
    std::unique_ptr<Twtext> t;
    int cw = 0; // advance of one character of the fixed-pitch translation font
    int lineH = 0;

private Q_SLOTS:
    void init();
    void tagForms_data();
    void tagForms();
    void words_data();
    void words();
    void tooManyWords();
    void wrapping_data();
    void wrapping();
    void paging();
    void justification_data();
    void justification();
    void wordColours();
    void drawsInk();
    void richEdit();
    void repaintUsesKeptShapes();
};

void tst_Wtext::init()
{
    installFontSubstitutions();
    r = std::make_unique<TRenderTxt>();
    RenderFontSource src = RenderFontSource::defaults(OutputKind::Screen);
    src.translation = {QStringLiteral("Liberation Mono"), -20}; // 12 px a character
    r->BuildFonts(0, src, 1.0);
    const QFontMetricsF fm(r->font(0, TRenderTxt::SlotTranslation, 0));
    cw = int(std::lround(fm.horizontalAdvance(QStringLiteral("aaaaaaaaaa")) / 10));
    lineH = int(std::lround(fm.height()));
    t = std::make_unique<Twtext>(*r);
    t->setFont(0, TRenderTxt::SlotTranslation);
}

void tst_Wtext::tagForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("exportForm");
    QTest::addColumn<QByteArray>("rendererForm");

    QTest::newRow("bold-word") << QByteArray("\x02word\x02") << QByteArray("<b>word</b>")
                               << QByteArray("<b>word</b>");
    QTest::newRow("line-break") << QByteArray("a\rb") << QByteArray("a<br>b") << QByteArray("a\rb");
    QTest::newRow("italic-super") << QByteArray("x\x19y\x19 2\x14"
                                                "a\x14")
                                  << QByteArray("x<i>y</i> 2<sup>a</sup>")
                                  << QByteArray("x<i>y</i> 2<s>a</s>");
    QTest::newRow("open-tags-closed-in-order")
        << QByteArray("\x02\x19\x14x") << QByteArray("<b><i><sup>x</sup></i></b>")
        << QByteArray("<b><i><s>x</s></i></b>");
    QTest::newRow("dropped-codes")
        << QByteArray("a\0b\nc\x8d@d", 9) << QByteArray("abcd") << QByteArray("abc@d");
    QTest::newRow("blank-moved-out-of-closing-tag")
        << QByteArray("\x02"
                      "bold \x02x \x19it \x19")
        << QByteArray("<b>bold </b>x <i>it </i>") << QByteArray("<b>bold</b> x <i>it</i> ");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
}

void tst_Wtext::tagForms()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, exportForm);
    QFETCH(QByteArray, rendererForm);
    QCOMPARE(Twtext::ExportTags(text), exportForm);
    QCOMPARE(Twtext::RendererTags(text), rendererForm);
}

void tst_Wtext::words_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("words"); // text|style|flags: b blank after, n break after, r red

    QTest::newRow("blanks") << QByteArray("In the  beginning")
                            << QStringList{"In|0|b", "the|0|b", "beginning|0|"};
    QTest::newRow("format-change-splits") << QByteArray("God\x02"
                                                        "created\x02 the")
                                          << QStringList{"God|0|", "created|1|b", "the|0|"};
    QTest::newRow("super-and-red") << QByteArray("a\x14"
                                                 "1\x14 @red@ b")
                                   << QStringList{"a|0|", "1|4|b", "red|0|rb", "b|0|"};
    QTest::newRow("breaks-and-empty-line")
        << QByteArray("one\r\rtwo\r") << QStringList{"one|0|n", "|0|n", "two|0|n"};
    QTest::newRow("ignored-codes-split-nothing-visible")
        << QByteArray("ab\ncd") << QStringList{"ab|0|", "cd|0|"};
    QTest::newRow("long-word-cut-at-255")
        << QByteArray(300, 'x') << QStringList{QString(255, 'x') + "|0|", QString(45, 'x') + "|0|"};
}

void tst_Wtext::words()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, words);
    t->Parse(text);
    QStringList got;
    for (const Twtext::Word &w : t->words()) {
        QString flags;
        if (w.red)
            flags += 'r';
        if (w.blankAfter)
            flags += 'b';
        if (w.breakAfter)
            flags += 'n';
        got << QString::fromLatin1(text.mid(w.start, w.length)) + '|' + QString::number(w.style) +
                   '|' + flags;
    }
    QCOMPARE(got, words);
}

void tst_Wtext::tooManyWords()
{
    QByteArray text;
    for (int i = 0; i < Twtext::kMaxWords; ++i)
        text += "w ";
    t->Parse(text);
    QCOMPARE(t->words().size(), Twtext::kMaxWords);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, t->Parse(text + "w"));
}

void tst_Wtext::wrapping_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("widthChars");
    QTest::addColumn<QList<int>>("lineOfWord");

    QTest::newRow("fits-one-line") << QByteArray("aa bb cc") << 8 << QList<int>{0, 0, 0};
    QTest::newRow("wraps-at-margin") << QByteArray("aa bb cc") << 7 << QList<int>{0, 0, 1};
    QTest::newRow("break-starts-line") << QByteArray("aa\rbb cc") << 20 << QList<int>{0, 1, 1};
    QTest::newRow("empty-line-kept") << QByteArray("aa\r\rbb") << 20 << QList<int>{0, 1, 2};
    QTest::newRow("word-wider-than-box-alone")
        << QByteArray("aa bbbbbbbbbb cc") << 5 << QList<int>{0, 1, 2};
    QTest::newRow("no-blank-no-space") << QByteArray("aa\x02"
                                                     "bb\x02 cc")
                                       << 4 << QList<int>{0, 0, 1};
}

void tst_Wtext::wrapping()
{
    QFETCH(QByteArray, text);
    QFETCH(int, widthChars);
    QFETCH(QList<int>, lineOfWord);
    r->setMeasureOnly(true);
    QCOMPARE(t->Draw(text, QRect(5, 10, widthChars * cw, 1000)), -1);
    QList<int> lines;
    for (const Twtext::Placed &p : t->placed())
        lines << (p.baseline - 10) / lineH;
    QCOMPARE(lines, lineOfWord);
    QCOMPARE(t->placed().first().x, 5);
    QCOMPARE(t->lineCount(), lineOfWord.last() + 1);
    QCOMPARE(t->bottom(), 10 + lineH * (lineOfWord.last() + 1));
}

void tst_Wtext::paging()
{
    r->setMeasureOnly(true);
    const QByteArray text("w0 w1 w2 w3 w4 w5 w6");
    const QRect box(0, 0, 5 * cw, 2 * lineH); // two words a line, two lines a page
    QCOMPARE(t->Draw(text, box), 4);
    QCOMPARE(t->placed().size(), 4);
    QCOMPARE(t->Draw(text, box, 0, 4), -1);
    QCOMPARE(t->placed().first().word, 4);
    QCOMPARE(t->placed().last().word, 6);
    // Lines above the first visible line are skipped.
    QCOMPARE(t->Draw(text, box, 1), 6);
    QCOMPARE(t->placed().first().word, 2);
    QCOMPARE(t->placed().first().baseline < lineH, true);
}

void tst_Wtext::justification_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("xs"); // in character widths

    // Box 10 wide: "aa b c" uses 6, so 4 are shared over 2 gaps; the last line stays.
    QTest::newRow("margin-ended-line-spread")
        << QByteArray("aa b c dddddd") << QList<int>{0, 5, 9, 0};
    QTest::newRow("break-ended-line-kept") << QByteArray("aa b\rc") << QList<int>{0, 3, 0};
    QTest::newRow("single-word-line-kept") << QByteArray("aaaaaaaa bbbbbbbbb") << QList<int>{0, 0};
}

void tst_Wtext::justification()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, xs);
    r->setMeasureOnly(true);
    t->setJustify(true);
    t->Draw(text, QRect(0, 0, 10 * cw, 1000));
    QList<int> got;
    for (const Twtext::Placed &p : t->placed())
        got << p.x;
    QList<int> want;
    for (int x : xs)
        want << x * cw;
    QCOMPARE(got, want);
}

void tst_Wtext::wordColours()
{
    r->setMeasureOnly(true);
    t->setTextColour(0x112233);
    t->setBackground(0xFFFFFF);
    const QByteArray text("plain\x14"
                          "sup\x14 @red@ far");
    t->setClipExtent(0, 12 * cw);
    t->Draw(text, QRect(0, 0, 100 * cw, 100));
    QCOMPARE(t->placed().size(), 4);
    QCOMPARE(t->placed().at(0).colour, WinColour(0x112233));
    QCOMPARE(t->placed().at(1).colour, Twtext::kSuperColour);
    QVERIFY(t->placed().at(1).baseline < t->placed().at(0).baseline);
    QCOMPARE(t->placed().at(2).colour, Twtext::kRedColour);
    QCOMPARE(t->placed().at(3).colour,
             mixColour(0xFFFFFF, 0x112233, 0.2)); // beyond the clip extent
    QCOMPARE(t->redWords(), QList<int>{12});

    t->setSuperscriptInTextColour(true);
    t->Draw(text, QRect(0, 0, 100 * cw, 100));
    QCOMPARE(t->placed().at(1).colour, WinColour(0x112233));
}

void tst_Wtext::drawsInk()
{
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    r->setCanvas(&p);
    t->Draw("ink here", QRect(20, 20, 150, 40));
    p.end();
    int inkLeft = img.width(), inkTop = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
            }
    QVERIFY(inkLeft >= 20 && inkLeft < 30);
    QVERIFY(inkTop >= 20 && inkTop < 20 + lineH);
}

void tst_Wtext::richEdit()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    t->setTextColour(0x0000FF); // red in stored colour order
    t->ToRichEdit("\x02"
                  "bold\x02 \x19it\x19 x\x14"
                  "2\x14\rnext",
                  cursor);
    QCOMPARE(doc.toPlainText(), QStringLiteral("bold it x2\nnext"));
    QCOMPARE(doc.blockCount(), 2);
    auto formatAt = [&](int pos) {
        QTextCursor c(&doc);
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    QCOMPARE(formatAt(0).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(0).foreground().color(), QColor(255, 0, 0));
    QVERIFY(formatAt(5).fontItalic());
    QCOMPARE(formatAt(5).fontWeight(), int(QFont::Normal));
    // raised a quarter and made smaller once: by the superscript alignment, in the text's size
    const QTextCharFormat sup = formatAt(9);
    QCOMPARE(sup.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(sup.superScriptBaseline(), 25.0);
    QCOMPARE(sup.font().pointSizeF(), formatAt(8).font().pointSizeF());
    QCOMPARE(sup.font().pixelSize(), formatAt(8).font().pixelSize());
    QCOMPARE(formatAt(8).verticalAlignment(), QTextCharFormat::AlignNormal);
}

void tst_Wtext::repaintUsesKeptShapes()
{
    const QByteArray text = "In the \x02"
                            "beginning\x02 was the \x19Word\x19, and \x14"
                            "2\x14 the @Word@ was with God.\rAnd the Word was God.";
    auto paint = [&](bool kept, int *made) {
        r->setShapeCacheEnabled(kept);
        QImage img(260, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        r->setCanvas(&p);
        const int before = r->shapesMade();
        t->Draw(text, QRect(4, 4, 250, 110));
        if (made)
            *made = r->shapesMade() - before;
        r->setCanvas(nullptr);
        return img;
    };
    const QImage fresh = paint(false, nullptr);
    int first = 0, again = 0;
    const QImage kept = paint(true, &first);
    const QImage repaint = paint(true, &again);
    QVERIFY(first > 0);
    QCOMPARE(again, 0);
    QCOMPARE(kept, fresh);
    QCOMPARE(repaint, fresh);
}

QTEST_MAIN(tst_Wtext)
#include "tst_wtext.moc"
