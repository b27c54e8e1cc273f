#include "notes/ui/frmmemo.h"

#include "app/translationslots.h"
#include "display/rendertxt.h"
#include "display/wtext.h"
#include "textdb/calcpos.h"

#include <QAction>
#include <QFont>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace zep {

namespace {

constexpr QChar kBoldCode(2);
constexpr QChar kItalicCode(25);
constexpr QChar kSuperCode(20);

bool isSuper(const QTextCharFormat &f)
{
    return f.verticalAlignment() == QTextCharFormat::AlignSuperScript || f.baselineOffset() > 0;
}

bool isBold(const QTextCharFormat &f)
{
    return f.fontWeight() > QFont::Normal;
}

} // namespace

TfrmRichEdit::TfrmRichEdit(MessageSink &messages, TranslationSlots &slots, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_slots(slots), m_notes(messages),
      m_render(std::make_unique<TRenderTxt>())
{
    setWindowTitle(QStringLiteral("Memo"));
    resize(420, 300);

    m_menuBar = new QMenuBar(this);
    m_toolBar = new QToolBar(QStringLiteral("Memo Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("Memo Toolbar"));
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("noteEdit"));
    m_edit->setAcceptRichText(true);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_edit);

    m_copy = m_toolBar->addAction(QStringLiteral("SelectionTo&Clipboard"));
    m_clear = m_toolBar->addAction(QStringLiteral("Clear"));
    m_save = m_toolBar->addAction(QStringLiteral("Save"));
    m_toolBar->addSeparator();
    auto toggle = [this](const QString &text, const QString &tip, auto styleFont) {
        QAction *a = m_toolBar->addAction(text);
        a->setCheckable(true);
        a->setToolTip(tip);
        QFont f = a->font();
        styleFont(f);
        a->setFont(f);
        connect(a, &QAction::toggled, this, [this, a](bool on) { toggleStyle(a, on); });
        return a;
    };
    m_bold = toggle(QStringLiteral("B"), QStringLiteral("Bold"), [](QFont &f) { f.setBold(true); });
    m_italic =
        toggle(QStringLiteral("I"), QStringLiteral("Italic"), [](QFont &f) { f.setItalic(true); });
    m_underline = toggle(QStringLiteral("U"), QStringLiteral("Underline"),
                         [](QFont &f) { f.setUnderline(true); });
    m_super = toggle(QStringLiteral("x\u00B2"), QStringLiteral("Superscript"), [](QFont &) {});

    m_menuCopy = m_menuBar->addAction(QStringLiteral("SelectionTo&Clipboard"));
    m_menuClear = m_menuBar->addAction(QStringLiteral("Clea&r"));
    m_menuSave = m_menuBar->addAction(QStringLiteral("Save"));

    for (QAction *a : {m_copy, m_menuCopy})
        connect(a, &QAction::triggered, this, &TfrmRichEdit::SelectionToClipboard);
    for (QAction *a : {m_clear, m_menuClear})
        connect(a, &QAction::triggered, this, &TfrmRichEdit::Clear);
    for (QAction *a : {m_save, m_menuSave})
        connect(a, &QAction::triggered, this, [this] { Save(); });
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, [this] { updateToggles(); });
    connect(m_edit, &QTextEdit::selectionChanged, this, [this] { updateToggles(); });

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    m_base.setFont(f);
    m_base.setForeground(Qt::black);
    m_edit->document()->setDefaultFont(f);
    m_edit->setCurrentCharFormat(m_base);
    setSaveVisible(false);
}

TfrmRichEdit::~TfrmRichEdit() = default;

void TfrmRichEdit::setColumnLookup(int origin, ColumnLookup lookup)
{
    if (origin >= 1 && origin <= 3)
        m_lookups[std::size_t(origin)] = std::move(lookup);
}

void TfrmRichEdit::setTranslationFont(int origin, const QString &name, int height)
{
    if (origin >= 1 && origin <= 3)
        m_trnFonts[std::size_t(origin)] = {name, height};
}

int TfrmRichEdit::verseBoxAt(const TCellVs &boxes, QPoint p)
{
    for (int i = 0; i < boxes.size(); ++i) {
        const TCellVsItem &b = boxes.at(i);
        if (p.y() < b.top || p.y() >= b.bottom)
            continue;
        if (b.text.width() > 0 && (p.x() < b.text.left() || p.x() > b.text.right()))
            continue;
        return i;
    }
    return -1;
}

void TfrmRichEdit::OpenVerseInMemo(int origin, int column, QPoint clickPoint)
{
    if (origin < 1 || origin > 3 || !m_lookups[std::size_t(origin)])
        return;
    const std::optional<MemoColumn> c = m_lookups[std::size_t(origin)](column);
    if (!c)
        return;
    const int i = verseBoxAt(c->boxes, clickPoint);
    if (i < 0)
        return;
    openVerse(origin, column, *c, c->boxes.at(i));
}

void TfrmRichEdit::openVerse(int origin, int column, const MemoColumn &source,
                             const TCellVsItem &verse)
{
    if (source.kind != 'N' && source.kind != 'V' && source.kind != 'T')
        return;
    m_edit->moveCursor(QTextCursor::End);
    m_column = column;
    switch (source.kind) {
    case 'N':
        openUserNote(source, verse);
        break;
    case 'V':
        appendVerseNote(source, verse);
        break;
    case 'T':
        appendTranslation(origin, source, verse);
        break;
    }
    show();
    raise();
}

const TCalcpos *TfrmRichEdit::bookTable(int slot) const
{
    if (!TranslationSlots::valid(slot) || !m_slots.isOpen(slot))
        return nullptr;
    return &m_slots.TrnCalcpos(slot);
}

QString TfrmRichEdit::verseLabel(const TCalcpos *books, const TPassageRef &p)
{
    QString name;
    if (books) {
        for (int i = 1; i <= books->bookCount() && name.isEmpty(); ++i) {
            const Tbk_rec &b = books->book(i);
            const bool byAbbr = !p.Bka.isEmpty() && b.Abbr.compare(p.Bka, Qt::CaseInsensitive) == 0;
            const bool byCode =
                !p.Bks.isEmpty() &&
                displayBookCode(b.Code).compare(displayBookCode(p.Bks), Qt::CaseInsensitive) == 0;
            if (byAbbr || byCode)
                name = b.Name;
        }
    }
    if (name.isEmpty())
        name = p.Bka.isEmpty() ? displayBookCode(p.Bks) : p.Bka;
    return name + QLatin1Char(' ') + QString::number(p.Chapter) + QLatin1Char(':') +
           QString::number(p.Verse);
}

void TfrmRichEdit::takeFont(const MemoColumn &c, bool zoomed, WinColour colour)
{
    QFont f(c.fontName.isEmpty() ? QStringLiteral("Arial") : c.fontName);
    const double px = std::abs(c.fontHeight) * (zoomed ? c.zoom : 1.0);
    f.setPixelSize(std::max(1, int(std::lround(px))));
    m_base = QTextCharFormat();
    m_base.setFont(f);
    m_base.setForeground(toQColor(colour));
    m_edit->document()->setDefaultFont(f);
    m_edit->setCurrentCharFormat(m_base);
}

void TfrmRichEdit::openUserNote(const MemoColumn &c, const TCellVsItem &v)
{
    m_edit->clear();
    takeFont(c, true, c.colour);
    TPassageRef target = v.passage;
    if (v.verse > 0)
        target.Verse = qint16(v.verse);

    m_notes.setKind(Tnotes::NotesFile);
    m_notes.setDBDir(c.notesDir);
    m_notes.setPassage(target);
    const QString text = m_notes.storedNote();
    m_notes.setOpen(false);

    QTextCursor cursor(m_edit->document());
    if (text != QLatin1String("\r"))
        insertNoteText(cursor, text, m_base);
    m_edit->moveCursor(QTextCursor::Start);
    m_edit->setCurrentCharFormat(m_base);

    m_editing = true;
    m_target = target;
    m_targetDir = c.notesDir;
    m_loaded = text;
    // Style codes may sit elsewhere in the stored text than where the memo writes them; the
    // memo's own form of the loaded note is what an edit is measured against.
    m_loadedForm = memoToNoteText(*m_edit->document());
    setWindowTitle(verseLabel(bookTable(1), target) + QStringLiteral(" Notes"));
    setSaveVisible(true);
}

void TfrmRichEdit::appendVerseNote(const MemoColumn &c, const TCellVsItem &v)
{
    takeFont(c, true, c.colour);
    m_notes.setKind(Tnotes::VerseNotes);
    m_notes.setDBDir(c.notesDir);
    m_notes.setVersesPerFile(c.versesPerFile);
    m_notes.setBookTable(bookTable(1));
    m_notes.setPassage(v.passage);
    const QString text = m_notes.ReadNote();
    m_notes.setOpen(false);

    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    if (text != QLatin1String("\r"))
        insertNoteText(cursor, text, m_base);
    cursor.insertBlock();
    cursor.insertBlock();
    m_edit->setTextCursor(cursor);
    m_editing = false;
    setSaveVisible(false);
    setWindowTitle(QStringLiteral("Memo Copy to Clipboard"));
}

void TfrmRichEdit::appendTranslation(int origin, const MemoColumn &c, const TCellVsItem &v)
{
    takeFont(c, false, 0);
    QString verseText = v.displayText(); // a note keeps every character
    if (TranslationSlots::valid(c.translationSlot) && m_slots.isOpen(c.translationSlot)) {
        TtrnNote reader;
        reader.setTranslation(c.translationSlot, c.sourceName,
                              &m_slots.TrnWordGP(c.translationSlot),
                              &m_slots.TrnCalcpos(c.translationSlot));
        reader.startAtPassage(v.passage);
        TCellVsItem read;
        if (reader.readNext(read) && read.passage.Chapter == v.passage.Chapter &&
            read.passage.Verse == v.passage.Verse)
            verseText = read.displayText();
    }
    const QString label = verseLabel(bookTable(c.translationSlot), v.passage);
    const QString text = QChar(Twtext::kSuper) + c.sourceName + QChar(Twtext::kSuper) + u' ' +
                         label + u' ' + verseText;

    const auto &font = m_trnFonts[std::size_t(origin)];
    if (font.first.isEmpty())
        m_render->SetFreeFont(c.fontName, c.fontHeight, TRenderTxt::SlotTranslation);
    else
        m_render->SetFreeFont(font.first, font.second, TRenderTxt::SlotTranslation);
    Twtext wtext(*m_render);
    wtext.setFont(2, TRenderTxt::SlotTranslation);
    wtext.setTextColour(0);

    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    try {
        wtext.ToRichEdit(text, cursor);
    } catch (const std::out_of_range &) {
        // a verse of more words than a text can hold goes in unstyled
        cursor.insertText(text, m_base);
    }
    for (int i = 0; i < 3; ++i)
        cursor.insertBlock();
    m_edit->setTextCursor(cursor);
    m_editing = false;
    setSaveVisible(false);
    setWindowTitle(QStringLiteral("Memo for copy to Clipboard"));
}

void TfrmRichEdit::insertNoteText(QTextCursor &cursor, const QString &text,
                                  const QTextCharFormat &base)
{
    bool bold = false;
    bool italic = false;
    bool super = false;
    QString run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QTextCharFormat f = base;
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(italic);
        if (super)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        cursor.insertText(run, f);
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == kBoldCode || ch == kItalicCode || ch == kSuperCode) {
            flush();
            if (ch == kBoldCode)
                bold = !bold;
            else if (ch == kItalicCode)
                italic = !italic;
            else
                super = !super;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            flush();
            if (ch == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            cursor.insertBlock(cursor.blockFormat(), base);
        } else {
            run += ch;
        }
    }
    flush();
}

QString TfrmRichEdit::memoToNoteText(const QTextDocument &doc)
{
    bool italic = false;
    bool bold = false;
    bool super = false;
    auto codes = [&](bool i, bool b, bool s) {
        QString c;
        if (i != italic)
            c += kItalicCode;
        if (b != bold)
            c += kBoldCode;
        if (s != super)
            c += kSuperCode;
        italic = i;
        bold = b;
        super = s;
        return c;
    };
    const QString crlf = QStringLiteral("\r\n");
    QString result;
    QString line;
    int breaks = 0; // line ends met since the last character
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            ++breaks;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            const QString text = frag.text();
            for (QChar ch : text) {
                if (ch == QChar::LineSeparator) {
                    ++breaks;
                    continue;
                }
                const QString code = codes(f.fontItalic(), isBold(f), isSuper(f));
                if (breaks > 0) {
                    result += line + code;
                    for (; breaks > 0; --breaks)
                        result += crlf;
                    line = ch;
                } else {
                    line += code + ch;
                }
            }
        }
    }
    result += line + codes(false, false, false);
    for (; breaks > 0; --breaks)
        result += crlf;
    return result;
}

bool TfrmRichEdit::Save()
{
    if (!m_editing)
        return false;
    hide();
    const QString text = memoToNoteText(*m_edit->document());
    bool ok = true;
    if (text != m_loadedForm) {
        m_notes.setKind(Tnotes::NotesFile);
        m_notes.setDBDir(m_targetDir);
        m_notes.setPassage(m_target);
        ok = m_notes.SaveNote(m_target.Verse, text);
        m_notes.setOpen(false);
        if (ok) {
            m_loaded = text;
            m_loadedForm = text;
        }
    }
    if (!ok) {
        // the store has told the user; the edit stays to be saved again
        show();
        return false;
    }
    Q_EMIT displayPassageRequested();
    return true;
}

void TfrmRichEdit::Clear()
{
    m_edit->clear();
    m_edit->setCurrentCharFormat(m_base);
}

void TfrmRichEdit::SelectionToClipboard()
{
    m_edit->copy();
}

void TfrmRichEdit::setSaveVisible(bool on)
{
    m_save->setVisible(on);
    m_menuSave->setVisible(on);
}

void TfrmRichEdit::updateToggles()
{
    const QTextCharFormat f = m_edit->textCursor().charFormat();
    m_settingToggles = true;
    m_bold->setChecked(isBold(f));
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    m_super->setChecked(isSuper(f));
    m_settingToggles = false;
}

void TfrmRichEdit::toggleStyle(QAction *action, bool on)
{
    if (m_settingToggles)
        return;
    QTextCharFormat f;
    if (action == m_bold) {
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (action == m_italic) {
        f.setFontItalic(on);
    } else if (action == m_underline) {
        f.setFontUnderline(on);
    } else {
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript
                                  : QTextCharFormat::AlignNormal);
        f.setBaselineOffset(0);
        // Raised text is drawn at two thirds of its size, close to 150/14 twentieths of a
        // point per pixel of the memo's font; switched off, it is back at the memo's size.
        f.setProperty(QTextFormat::FontPixelSize, std::max(1, m_base.font().pixelSize()));
    }
    // with nothing selected this sets the attributes of what is typed next
    m_edit->mergeCurrentCharFormat(f);
    m_edit->setFocus();
}

void TfrmRichEdit::applyPlace(const FormPlace &p)
{
    if (p.width > 0 && p.height > 0)
        setGeometry(p.left, p.top, p.width, p.height);
}

FormPlace TfrmRichEdit::place() const
{
    FormPlace p;
    const QRect g = geometry();
    p.left = g.left();
    p.top = g.top();
    p.width = g.width();
    p.height = g.height();
    p.status = isVisible() ? 2 : 0;
    return p;
}

} // namespace zep
