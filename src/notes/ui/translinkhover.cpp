#include "notes/ui/translinkhover.h"

#include "app/settings.h"
#include "display/rendertxt.h"
#include "display/ui/intlinwin.h"
#include "display/wtext.h"
#include "notes/ui/intlincolumns.h"
#include "notes/ui/verseboxpainter.h"
#include "textdb/intlin.h"
#include "textdb/markup.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <cmath>

namespace zep {

namespace {

// Delete and Ctrl+Delete in the interlinear window while links are edited.
class DeleteKeyFilter : public QObject
{
public:
    DeleteKeyFilter(QObject *parent, std::function<bool(bool ctrl)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Delete &&
                m_handler(key->modifiers().testFlag(Qt::ControlModifier)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(bool)> m_handler;
};

} // namespace

TLinkCharFinder::TLinkCharFinder(const TSettings &settings)
    : m_settings(settings), m_render(std::make_unique<TRenderTxt>()),
      m_wtext(std::make_unique<Twtext>(*m_render))
{
}

TLinkCharFinder::~TLinkCharFinder() = default;

void TLinkCharFinder::ensureFonts()
{
    // The same font choice as the boxes are drawn in.
    VerseBoxPainter::useBoxFont(m_settings, *m_render, *m_wtext, m_fontKey);
}

int TLinkCharFinder::charAt(const TCellVsItem &item, const QPoint &p)
{
    if (!item.text.isValid() || !item.text.contains(p))
        return -1;
    ensureFonts();
    const QString text = VerseBoxPainter::boxText(item);
    const qsizetype length = item.displayText().size();
    const qsizetype prefix = text.size() - length;
    const bool was = m_render->measureOnly();
    m_render->setMeasureOnly(true);
    QRect rect = item.text;
    rect.setHeight(qMax(rect.height(), 1) + 0x3FFF); // every line is laid out
    m_wtext->Draw(text, rect);
    m_render->setMeasureOnly(was);

    const QFontMetricsF &base = m_render->metrics(0, TRenderTxt::SlotTranslation, 0);
    const int ascent = int(std::lround(base.ascent()));
    const int lineHeight =
        int(std::lround(base.height())) + m_settings.active.tranFonts[0].lineSpace;
    const QList<Twtext::Word> &words = m_wtext->words();
    for (const Twtext::Placed &pl : m_wtext->placed()) {
        if (pl.word < 0 || pl.word >= words.size())
            continue;
        const Twtext::Word &w = words[pl.word];
        const int top = pl.baseline + w.raise - ascent;
        if (p.y() < top || p.y() >= top + lineHeight || p.x() < pl.x || p.x() >= pl.x + w.width)
            continue;
        const QFontMetricsF &fm = m_render->metrics(0, TRenderTxt::SlotTranslation, w.style);
        for (int k = 0; k < w.length; ++k) {
            const QString run = text.mid(w.start, k + 1);
            if (p.x() < pl.x + fm.horizontalAdvance(run) || k == w.length - 1) {
                const qsizetype pos = w.start + k - prefix + 1;
                return pos >= 1 && pos <= length ? int(pos) : -1;
            }
        }
    }
    return -1;
}

template <typename F> void TTxtLinkHover::forInterlinearSets(F f) const
{
    const int n = interlinear.count ? interlinear.count() : 0;
    for (int i = 1; i <= n; ++i) {
        const int slot = interlinear.slot ? interlinear.slot(i) : -1;
        if (TTxtLink *s = m_store.set(slot))
            f(i, slot, *s);
    }
}

TTxtLink *TTxtLinkHover::columnSet(const TLinkColumns &cols, int column) const
{
    if (!cols.slot || !cols.count || column < 1 || column > cols.count())
        return nullptr;
    return m_store.set(cols.slot(column));
}

qint32 TTxtLinkHover::itemVerse(int slot, const TCellVsItem &item) const
{
    const tbcvs labels{item.passage.Bks.toLatin1(), QByteArray::number(item.passage.Chapter),
                       QByteArray::number(item.verse)};
    return m_store.translationVerse(slot, labels);
}

qint32 TTxtLinkHover::rowVerse(const TLinkColumns &cols, int column, int row) const
{
    const TCellVs *vs = cols.verses ? cols.verses(column) : nullptr;
    if (!vs || row < 0 || row >= vs->size())
        return -1;
    return itemVerse(cols.slot(column), vs->at(row));
}

QByteArray TTxtLinkHover::rowText(const TLinkColumns &cols, int column, int row) const
{
    const TCellVs *vs = cols.verses ? cols.verses(column) : nullptr;
    if (!vs || row < 0 || row >= vs->size())
        return {};
    return vs->at(row).content;
}

int TTxtLinkHover::verseEntryOf(qint32 place) const
{
    // The verse list is in stream order: the cell belongs to the last marker at or before it.
    const int n = verseCount ? verseCount() : 0;
    int lo = 0, hi = n - 1, found = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (verseAt(mid).position <= place) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

tbcvs TTxtLinkHover::entryLabels(const TvsInfo &info) const
{
    tbcvs l = info.labels;
    if (bookCode)
        l.book = bookCode(l.book);
    return l;
}

TTxtLinkHover::Found TTxtLinkHover::findWord(int slot, qint32 place) const
{
    Found f;
    TTxtLink *s = m_store.set(slot);
    const int entry = verseEntryOf(place);
    if (!s || entry < 0)
        return f;
    const TvsInfo info = verseAt(entry);
    f.verse = m_store.translationVerse(slot, entryLabels(info));
    f.base = info.position;
    f.entry = s->WordAt(f.verse, place - f.base);
    if (isCrossVerseMarker(f.entry.id)) {
        f.raw = f.entry;
        f.rawRef = TLinkRef{f.entry.id, f.verse, f.base};
        const int d = f.entry.id + 100;
        const int other = entry + d;
        f.verse += d;
        if (other >= 0 && other < verseCount()) {
            f.base = verseAt(other).position;
            f.entry = s->WordAt(f.verse, place - f.base);
        } else {
            f.entry = TWordLinkEntry{};
        }
    }
    return f;
}

void TTxtLinkHover::Clear()
{
    for (int slot = 0; slot < TTxtLinkStore::kMaxSlots; ++slot) {
        if (TTxtLink *s = m_store.set(slot)) {
            s->active.id = -1;
            s->prevActiveId = -1;
            s->prevActiveVerse = -1;
        }
    }
    m_store.state.prevHoveredWindow = -1;
    m_store.state.repaintRequest = true;
}

void TTxtLinkHover::TranslationHover(int window, int column, int row, int charPos)
{
    TLinkState &st = m_store.state;
    const TLinkColumns &w = window == 2 ? panel : interlinear;
    m_lastWindow = window;
    m_lastColumn = column;
    m_lastRow = row;
    st.hoveredWindow = window;
    st.hoveredColumn = column;
    st.hoveredRow = row;
    st.overTranslation = true;
    st.overWord = false;

    const int wn = w.count ? w.count() : 0;
    forInterlinearSets([&](int i, int slot, TTxtLink &t) {
        if (i > wn || w.slot(i) != slot)
            return;
        const qint32 v = rowVerse(w, i, row);
        if (v >= 0)
            t.active.verse = v;
    });

    TTxtLink *s = columnSet(w, column);
    if (!s) {
        Clear();
        return;
    }
    if (setLabel) {
        setLabel(1, QString::number(column));
        setLabel(2, QString::number(s->slot));
    }
    st.hoveredChar = charPos;
    m_lastChar = charPos;
    if (charPos < 0) {
        Clear();
        return;
    }
    s->hoveredSpan = s->SpanAt(s->active.verse, charPos);
    s->active.id = s->hoveredSpan.id;
    if (setLabel) {
        setLabel(3, QStringLiteral("idInfoActT.id=") + QString::number(s->active.id));
        setLabel(4, QStringLiteral("idInfoNewT.id=") + QString::number(s->newLink.id));
    }
    if (s->active.id < 1) {
        Clear();
        return;
    }
    if (st.prevHoveredWindow == window && s->active.id == s->prevActiveId &&
        s->active.verse == s->prevActiveVerse)
        return;
    st.prevHoveredWindow = window;
    s->prevActiveId = s->active.id;
    s->prevActiveVerse = s->active.verse;
    st.repaintRequest = true;

    // The words of the hovered link, found again in the other translations' links.
    const QList<TWordLinkEntry> mine = s->verseWords(s->active.verse);
    for (int slot = 0; slot < TTxtLinkStore::kMaxSlots; ++slot) {
        TTxtLink *t = m_store.set(slot);
        if (!t || t == s)
            continue;
        t->prevActiveId = t->active.id;
        qint16 id = -1;
        if (t->active.verse >= 0) {
            for (const TWordLinkEntry &e : mine) {
                if (e.id != s->active.id)
                    continue;
                const TWordLinkEntry o = t->WordAt(t->active.verse, e.offset);
                if (o.id > 0) {
                    id = o.id;
                    break;
                }
            }
        }
        t->active.id = id;
        if (t->active.id != t->prevActiveId)
            st.repaintRequest = true;
    }
}

void TTxtLinkHover::WordHover(qint32 place)
{
    TLinkState &st = m_store.state;
    st.overWord = true;
    st.overTranslation = false;
    m_lastPlace = place;
    if (clearLog)
        clearLog();
    forInterlinearSets([&](int, int slot, TTxtLink &s) {
        st.repaintRequest = true;
        const Found f = findWord(slot, place);
        s.rawHoveredWord = f.raw;
        s.rawRef = f.rawRef;
        s.hoveredWord = f.entry;
        s.active = TLinkRef{f.entry.id, f.verse, f.base};
        if (log) {
            log(QStringLiteral("idInfoActI.id=") + QString::number(s.active.id));
            log(QStringLiteral("idInfoNewI.id=") + QString::number(s.newLink.id));
        }
    });
}

void TTxtLinkHover::TranslationClick(int column, int row, int charPos, bool ctrl)
{
    TTxtLink *s = columnSet(interlinear, column);
    if (!s)
        return;
    m_store.state.repaintRequest = true;
    const QByteArray text = rowText(interlinear, column, row);
    if (ctrl && s->active.id >= 1) {
        forInterlinearSets([&](int, int, TTxtLink &t) {
            t.newLink.verse = t.active.verse;
            if (t.active.id >= 1)
                t.newLink.id = t.active.id;
            else
                t.FreeId(t.active.verse);
        });
    } else if (ctrl) {
        forInterlinearSets([&](int i, int, TTxtLink &t) {
            const qint32 v = rowVerse(interlinear, i, row);
            if (v < 0)
                return;
            t.active.verse = v;
            t.FreeId(v);
        });
        s->AddSpan(text, charPos);
    } else if (s->newLink.verse == s->active.verse) {
        s->AddSpan(text, charPos);
    }
    TranslationHover(1, column, row, charPos);
}

void TTxtLinkHover::WordClick(qint32 place, bool ctrl)
{
    const int entry = verseEntryOf(place);
    if (entry < 0)
        return;
    const TvsInfo info = verseAt(entry);
    forInterlinearSets([&](int, int slot, TTxtLink &s) {
        m_store.state.repaintRequest = true;
        if (ctrl && s.active.id < 1) {
            s.active.verse = m_store.translationVerse(slot, entryLabels(info));
            s.active.placeBase = info.position;
            s.FreeId(s.active.verse);
            s.newLink.placeBase = info.position;
            s.AddWord(place);
        } else if (ctrl) {
            s.newLink.id = s.active.id;
            s.newLink.verse = s.active.verse;
        } else if (s.newLink.id > 0) {
            s.active.verse = s.newLink.verse;
            const qint32 linkBase =
                mainPosition ? mainPosition(m_store.verseLabels(slot, s.newLink.verse)) : -1;
            if (linkBase < 0)
                return;
            s.newLink.placeBase = linkBase;
            // Which verse entry near the word's holds the link's verse.
            int j = 0;
            int lastStep = 0;
            bool found = false;
            while (j >= -9 && j <= 9) {
                const int k = entry + j;
                if (k < 0 || k >= verseCount())
                    break;
                const qint32 pos = verseAt(k).position;
                if (pos == linkBase) {
                    found = true;
                    break;
                }
                const int step = pos < linkBase ? 1 : -1;
                if (lastStep == -step)
                    break; // the link's verse falls between two entries
                lastStep = step;
                j += step;
            }
            // A word whose link verse is not among the nearby verses cannot be placed.
            if (!found)
                return;
            if (j != 0) {
                s.crossLink = TLinkRef{qint16(j - 100), s.newLink.verse - j, info.position};
                s.AddCrossWord(place);
            }
            s.AddWord(place);
        }
    });
}

void TTxtLinkHover::ClickElsewhere()
{
    closeNewLinks();
}

void TTxtLinkHover::closeNewLinks()
{
    for (int slot = 0; slot < TTxtLinkStore::kMaxSlots; ++slot) {
        if (TTxtLink *s = m_store.set(slot)) {
            s->RemoveOrphans(s->newLink);
            s->newLink.id = 0;
        }
    }
    m_store.state.repaintRequest = true;
    Repaint();
}

void TTxtLinkHover::DeleteKey(bool onWord, qint32 place)
{
    if (!m_store.state.linkMode || !m_store.state.editMode)
        return;
    if (onWord) {
        forInterlinearSets([&](int, int, TTxtLink &s) {
            if (s.active.id <= 0)
                return;
            s.DeleteWord();
            if (isCrossVerseMarker(s.rawHoveredWord.id)) {
                s.active = s.rawRef;
                s.hoveredWord = s.rawHoveredWord;
                s.DeleteWord();
            }
        });
        WordHover(place);
    } else {
        const TLinkColumns &w = m_lastWindow == 2 ? panel : interlinear;
        TTxtLink *s = columnSet(w, m_lastColumn);
        if (s && s->active.id >= 1) {
            s->DeleteSpan();
            TranslationHover(m_lastWindow, m_lastColumn, m_lastRow, m_lastChar);
        }
    }
    m_store.state.repaintRequest = true;
    Repaint();
}

void TTxtLinkHover::CtrlDeleteKey()
{
    if (!m_store.state.linkMode || !m_store.state.editMode)
        return;
    const TLinkColumns &w = m_lastWindow == 2 ? panel : interlinear;
    if (TTxtLink *s = columnSet(w, m_lastColumn))
        s->DeleteVerseSpans();
    m_store.state.repaintRequest = true;
    Repaint();
}

void TTxtLinkHover::Repaint()
{
    if (!m_store.state.repaintRequest)
        return;
    m_store.state.repaintRequest = false;
    if (repaintInterlinear)
        repaintInterlinear();
    if (repaintPanel)
        repaintPanel();
}

int TTxtLinkHover::StrongWordPosition(const QByteArray &tagged, const QByteArray &number, int j)
{
    QByteArray t = tagged;
    for (int pass = 0; pass < 2; ++pass)
        t.replace("  ", " ");
    t.replace(" ,", ",");
    const QByteArray tag = "<s>" + number + "</s>";
    qsizetype at = -1;
    for (int n = 0; n < j; ++n) {
        at = t.indexOf(tag, at + 1);
        if (at < 0)
            return -1;
    }
    // Back over tags, digits and "_" to the word's last character.
    const qsizetype o = ScanBackOverTags(
        t, at - 1, [](char16_t c) { return !((c >= u'0' && c <= u'9') || c == u'_'); });
    if (o < 0)
        return -1;
    // Count what the untagged text keeps up to o.
    int clean = 0;
    bool inStrong = false;
    bool lastBlank = false;
    for (qsizetype i = 0; i <= o; ++i) {
        if (t.mid(i, 3) == "<s>") {
            inStrong = true;
            i += 2;
            continue;
        }
        if (inStrong) {
            if (t.mid(i, 4) == "</s>") {
                inStrong = false;
                i += 3;
            }
            continue;
        }
        const char c = t[i];
        if (c == '_' || (c == ' ' && lastBlank))
            continue;
        lastBlank = c == ' ';
        ++clean;
    }
    return clean;
}

void TTxtLinkHover::UseStrong(const QList<TStrongCell> &cells)
{
    auto rowItem = [this](int column) -> const TCellVsItem * {
        const TCellVs *vs = interlinear.verses ? interlinear.verses(column) : nullptr;
        return vs && vs->size() > 1 ? &vs->at(1) : nullptr;
    };
    const TCellVsItem *tagged = rowItem(1);
    if (!tagged)
        return;
    for (int column = 2; column <= 3; ++column) {
        if (TTxtLink *s = columnSet(interlinear, column))
            if (const TCellVsItem *item = rowItem(column))
                s->active.verse = itemVerse(interlinear.slot(column), *item);
    }
    for (int c = 0; c < cells.size(); ++c) {
        const QByteArray &strong = cells[c].strong;
        if (strong.size() <= 1)
            continue;
        int j = 0;
        for (int i = 0; i <= c; ++i)
            if (cells[i].strong == strong)
                ++j;
        const int pos = StrongWordPosition(tagged->content, strong.mid(1), j);
        if (pos < 0)
            continue;
        if (log)
            log(QString::number(pos));
        const int entry = verseEntryOf(cells[c].place);
        if (entry < 0)
            continue;
        const qint32 base = verseAt(entry).position;
        for (int column = 2; column <= 3; ++column) {
            TTxtLink *s = columnSet(interlinear, column);
            const TCellVsItem *item = rowItem(column);
            if (!s || !item)
                continue;
            const TTextLinkEntry span = s->SpanAt(s->active.verse, pos);
            if (span.id >= 1) {
                if (showTagged)
                    showTagged(tagged->content);
                s->newLink.id = span.id;
                s->newLink.verse = s->active.verse;
            } else {
                s->FreeId(s->active.verse);
                s->AddSpan(item->content, pos);
            }
            s->newLink.placeBase = base;
            s->AddWord(cells[c].place);
        }
    }
    closeNewLinks();
}

QByteArray TTxtLinkHover::LinkHighlight(const QByteArray &text, qint32 place) const
{
    QByteArray t = text;
    if (!m_store.state.linkMode)
        return t;
    forInterlinearSets([&](int, int slot, TTxtLink &s) {
        const Found f = findWord(slot, place);
        const qint16 id = f.entry.id;
        if (id <= 0)
            return;
        if (id == s.newLink.id && f.verse == s.newLink.verse)
            t = "<h3>" + t + "</h3>";
        else if (id == s.active.id && f.verse == s.active.verse)
            t = "<h1>" + t + "</h1>";
        else if (m_store.state.editMode)
            t = "<h2>" + t + "</h2>";
    });
    return t;
}

QList<VerseBoxPainter::Mark> TTxtLinkHover::LinkMarks(int column, const TCellVsItem &verse) const
{
    QList<VerseBoxPainter::Mark> marks;
    if (!m_store.state.linkMode)
        return marks;
    const int slot = interlinear.slot ? interlinear.slot(column) : -1;
    const TTxtLink *s = m_store.set(slot);
    if (!s)
        return marks;
    const qint32 v = itemVerse(slot, verse);
    for (const TTextLinkEntry &e : s->verseSpans(v)) {
        if (e.id <= 0)
            continue;
        if (e.id == s->newLink.id && v == s->newLink.verse)
            marks.append({e.start, e.length, 0xFF33FF, true});
        else if (e.id == s->active.id && v == s->active.verse)
            marks.append({e.start, e.length, 0x0000FF, true});
        else if (m_store.state.editMode)
            marks.append({e.start, e.length, 0xFF5555, false});
    }
    return marks;
}

void TTxtLinkHover::attach(TIntLinWin &window, TTxtDrw &layout, TIntLinColumns &columns,
                           TLinkCharFinder &finder, TintLin &intLin)
{
    bookCode = [&intLin](const QByteArray &abbr) {
        const TCalcpos &books = intLin.Calcpos();
        for (int b = 1; b <= books.bookCount(); ++b)
            if (books.book(b).Abbr.toLatin1() == abbr)
                return books.book(b).Code.toLatin1();
        return abbr;
    };
    mainPosition = [&intLin](const tbcvs &labels) {
        TPassageRef p;
        p.Bks = QString::fromLatin1(labels.book);
        p.Chapter = quint8(labels.chapter.toInt());
        p.Verse = qint16(labels.verse.toInt());
        TCalcpos table = intLin.Calcpos(); // the main window's current book stays
        return PositionOf(table, intLin, p);
    };
    auto charPosition = [&columns, &finder](int column, int row, const QPoint &p) {
        const TCellVs &vs = columns.shownVerses(column);
        return row >= 0 && row < vs.size() ? finder.charAt(vs[row], p) : -1;
    };
    interlinear.count = [&window] { return window.columnCount(); };
    interlinear.slot = [&columns](int column) {
        const int src = columns.columnSource(column);
        const QList<TrnSource> &sources = columns.sources();
        if (src < 0 || src >= sources.size() || sources[src].kind != 'T')
            return -1;
        return sources[src].slot;
    };
    interlinear.verses = [&columns](int column) { return &columns.shownVerses(column); };
    verseCount = [&layout] { return layout.layout().verseCount(); };
    verseAt = [&layout](int i) { return layout.layout().verse(i); };
    repaintInterlinear = [&window] { window.Repaint(3); };

    auto rowAt = [&columns](int column, const QPoint &p) {
        const TCellVs &vs = columns.shownVerses(column);
        for (int k = 0; k < vs.size(); ++k)
            if (p.y() >= vs[k].top && p.y() < vs[k].bottom)
                return k;
        return -1;
    };
    window.TranslationHover = [this, rowAt, charPosition](int column, const QPoint &p) {
        const int row = rowAt(column, p);
        TranslationHover(1, column, row, charPosition(column, row, p));
        Repaint();
    };
    window.TranslationClick = [this, rowAt, charPosition](int column, const QPoint &p) {
        const int row = rowAt(column, p);
        const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        TranslationClick(column, row, charPosition(column, row, p), ctrl);
        Repaint();
    };
    window.WordHover = [this](const TCurrentWord &w) {
        WordHover(w.position);
        Repaint();
    };
    window.WordClick = [this](const TCurrentWord &w) {
        const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        WordClick(w.position, ctrl);
        Repaint();
    };
    window.ClickElsewhere = [this] { ClickElsewhere(); };
    auto *filter = new DeleteKeyFilter(&window, [this](bool ctrl) {
        const TLinkState &st = m_store.state;
        if (!st.linkMode || !st.editMode)
            return false;
        if (ctrl)
            CtrlDeleteKey();
        else if (st.overWord || st.overTranslation)
            DeleteKey(st.overWord, m_lastPlace);
        return true;
    });
    window.installEventFilter(filter);
    if (window.paintArea())
        window.paintArea()->installEventFilter(filter);
    layout.linkHighlight = [this](const QByteArray &text, qint32 position) {
        return LinkHighlight(text, position);
    };
    columns.linkMarks = [this](int column, const TCellVsItem &verse) {
        return LinkMarks(column, verse);
    };
}

} // namespace zep
