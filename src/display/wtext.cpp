#include "display/wtext.h"

#include "display/rendertxt.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>

#include <cmath>
#include <stdexcept>

namespace zep {

void Twtext::setFont(int table, int slot)
{
    (void)m_r.font(table, slot, 0); // range check
    m_table = table;
    m_slot = slot;
}

void Twtext::setClipExtent(int left, int right)
{
    m_clipLeft = left;
    m_clipRight = right;
}

void Twtext::measure(Word &w, const QString &text) const
{
    // widths come from the renderer's kept shapes, so a repaint of the same verses measures
    // nothing again
    const QStringView s = QStringView(text).mid(w.start, w.length);
    w.width = m_r.keptRunWidth(m_table, m_slot, w.style, s);
    if (w.style & TRenderTxt::Small) {
        const qreal normal = m_r.metrics(m_table, m_slot, w.style & ~TRenderTxt::Small).height();
        w.raise = int(std::lround(normal / 4.0));
    }
}

void Twtext::Parse(const QString &text)
{
    m_words.clear();
    m_redWords.clear();
    m_parsed = text;
    int style = 0;
    bool red = false;
    Word cur;
    bool open = false;

    auto finish = [&]() {
        if (!open)
            return;
        open = false;
        if (m_words.size() >= kMaxWords)
            throw std::out_of_range("translation text has too many words");
        measure(cur, text);
        if (cur.red && m_redWords.size() < kMaxRedWords)
            m_redWords.append(cur.start);
        m_words.append(cur);
    };
    auto mark = [&](auto set) {
        if (!m_words.isEmpty() && !open)
            set(m_words.last());
        else if (open)
            set(cur);
    };

    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case kBold:
        case kItalic:
        case kSuper:
        case kRed:
            finish();
            if (c == kBold)
                style ^= TRenderTxt::Bold;
            else if (c == kItalic)
                style ^= TRenderTxt::Italic;
            else if (c == kSuper)
                style ^= TRenderTxt::Small;
            else {
                red = !red;
                if (!m_words.isEmpty())
                    m_words.last().redAfter = true;
            }
            break;
        case ' ':
            finish();
            mark([](Word &w) { w.blankAfter = true; });
            break;
        case kBreak:
            if (open || (!m_words.isEmpty() && !m_words.last().breakAfter)) {
                finish();
                mark([](Word &w) { w.breakAfter = true; });
            } else {
                // An empty line: an empty word that ends its line.
                cur = Word();
                cur.start = i;
                cur.breakAfter = true;
                open = true;
                finish();
            }
            break;
        case 0:
        case 10:
        case 141:
            break;
        default:
            // a surrogate pair stays in one word
            if (open && cur.length >= kMaxWordLength && !text.at(i).isLowSurrogate())
                finish();
            if (!open) {
                cur = Word();
                cur.start = i;
                cur.style = style;
                cur.red = red;
                cur.colour = red ? kRedColour : m_textColour;
                open = true;
            }
            // A word is one contiguous stretch of the text.
            if (cur.start + cur.length != i) {
                finish();
                --i;
                break;
            }
            ++cur.length;
            break;
        }
    }
    finish();
}

int Twtext::Draw(const QString &text, const QRect &rect, int firstLine, int startWord)
{
    Parse(text);
    QPainter *p = m_r.canvas();
    const QFontMetricsF &base = m_r.metrics(m_table, m_slot, 0);
    const int ascent = int(std::lround(base.ascent()));
    const int lineHeight = int(std::lround(base.height())) + m_lineSpacing;
    const int space = int(std::lround(base.horizontalAdvance(QLatin1Char(' '))));
    const int avail = rect.width();

    m_lines = 0;
    m_placed.clear();
    m_bottom = rect.top();
    int y = rect.top();
    int line = 0;
    int i = std::max(0, startWord);
    const int n = int(m_words.size());
    while (i < n) {
        // Fill one line.
        int used = 0;
        int j = i;
        bool byBreak = false;
        while (j < n) {
            const Word &w = m_words.at(j);
            const int gap = (j > i && m_words.at(j - 1).blankAfter) ? space : 0;
            if (j > i && used + gap + w.width > avail)
                break;
            used += gap + w.width;
            ++j;
            if (w.breakAfter) {
                byBreak = true;
                break;
            }
        }
        const bool byMargin = !byBreak && j < n;
        if (line >= firstLine) {
            if (y + lineHeight > rect.y() + rect.height())
                return i;
            double share = 0;
            if (m_justify && byMargin && j - i > 1) {
                int gaps = 0;
                for (int k = i; k < j - 1; ++k)
                    gaps += m_words.at(k).blankAfter ? 1 : 0;
                if (gaps > 0)
                    share = double(avail - used) / gaps;
            }
            double x = rect.left();
            double extra = 0;
            const Mark *lastMark = nullptr;
            int lastEnd = 0;
            for (int k = i; k < j; ++k) {
                const Word &w = m_words.at(k);
                if (k > i && m_words.at(k - 1).blankAfter) {
                    x += space;
                    extra += share;
                }
                const int wx = int(std::lround(x + extra));
                WinColour colour = w.colour;
                if ((w.style & TRenderTxt::Small) && !m_superInTextColour && !w.red)
                    colour = kSuperColour;
                const Mark *mark = nullptr;
                for (const Mark &m : m_marks)
                    if (w.length > 0 && w.start < m.start + m.length &&
                        m.start < w.start + w.length)
                        mark = &m;
                if (mark && mark->colourText)
                    colour = mark->bar;
                if (wx < m_clipLeft || wx + w.width > m_clipRight)
                    colour = mixColour(m_background, colour, 0.2);
                m_placed.append({k, wx, y + ascent - w.raise, colour});
                if (mark && p && !m_r.measureOnly()) {
                    const int from = mark == lastMark ? lastEnd : wx;
                    p->fillRect(QRect(from, y + ascent + 2, wx + w.width - from, 2),
                                toQColor(mark->bar));
                }
                lastMark = mark;
                lastEnd = wx + w.width;
                if (p && !m_r.measureOnly() && w.length > 0) {
                    p->setPen(toQColor(colour));
                    m_r.drawKeptRun(*p, m_table, m_slot, w.style,
                                    QStringView(text).mid(w.start, w.length),
                                    QPointF(wx, y + ascent - w.raise));
                }
                x += w.width;
            }
            y += lineHeight;
            m_bottom = y;
            ++m_lines;
        }
        ++line;
        i = j;
    }
    return -1;
}

namespace {

// The control codes as inline tags. The export form writes line breaks as "<br>" and drops the
// red mark; the renderer form keeps both codes as they are. Tags still open at the end close.
// On characters, so that a note's text (any Unicode) and a translation's (single bytes, each
// the character of its code) go through the same codes.
QString codesToTags(const QString &text, const char *super, bool exportForm)
{
    const QString superOpen = QStringLiteral("<") + QLatin1String(super) + u'>';
    const QString superClose = QStringLiteral("</") + QLatin1String(super) + u'>';
    QString out;
    bool b = false, it = false, s = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case Twtext::kBold:
            out += b ? QStringLiteral("</b>") : QStringLiteral("<b>");
            b = !b;
            break;
        case Twtext::kItalic:
            out += it ? QStringLiteral("</i>") : QStringLiteral("<i>");
            it = !it;
            break;
        case Twtext::kSuper:
            out += s ? superClose : superOpen;
            s = !s;
            break;
        case 0:
        case 10:
        case 141:
            break;
        default:
            if (exportForm && c == Twtext::kBreak)
                out += QStringLiteral("<br>");
            else if (!(exportForm && c == Twtext::kRed))
                out += ch;
        }
    }
    if (s)
        out += superClose;
    if (it)
        out += QStringLiteral("</i>");
    if (b)
        out += QStringLiteral("</b>");
    return out;
}

} // namespace

QByteArray Twtext::ExportTags(const QByteArray &text)
{
    return ExportTags(QString::fromLatin1(text)).toLatin1();
}

QString Twtext::ExportTags(const QString &text)
{
    return codesToTags(text, "sup", true);
}

QByteArray Twtext::RendererTags(const QByteArray &text)
{
    return RendererTags(QString::fromLatin1(text)).toLatin1();
}

QString Twtext::RendererTags(const QString &text)
{
    QString t = codesToTags(text, "s", false);
    // Keep blanks outside closing tags so that words do not carry them.
    static const QRegularExpression blankClose(QStringLiteral(" </([sib])>"),
                                               QRegularExpression::CaseInsensitiveOption);
    t.replace(blankClose, QStringLiteral("</\\1> "));
    return t;
}

void Twtext::ToRichEdit(const QString &text, QTextCursor &cursor) const
{
    Twtext self(m_r);
    self.m_table = m_table;
    self.m_slot = m_slot;
    self.m_textColour = m_textColour;
    self.Parse(text);
    const QFont &base = m_r.font(m_table, m_slot, 0);
    for (const Word &w : self.m_words) {
        QTextCharFormat f;
        f.setFont(base);
        f.setForeground(toQColor(w.colour));
        f.setFontWeight((w.style & TRenderTxt::Bold) ? QFont::Bold : QFont::Normal);
        f.setFontItalic(w.style & TRenderTxt::Italic);
        if (w.style & TRenderTxt::Small) {
            // Raised by a quarter of the font height. The superscript alignment already draws
            // a smaller size, so the point size stays the text's: lowering it too would shrink
            // superscript twice. The editors read superscript back by this alignment.
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            f.setSuperScriptBaseline(25.0);
        }
        cursor.insertText(text.mid(w.start, w.length), f);
        QTextCharFormat plain;
        plain.setFont(base);
        if (w.breakAfter)
            cursor.insertBlock();
        else if (w.blankAfter)
            cursor.insertText(QStringLiteral(" "), plain);
    }
}

} // namespace zep
