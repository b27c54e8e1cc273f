#include "tools/ui/redit.h"

#include "textdb/colours.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace zep {

namespace {

constexpr WinColour kWhite = 0xFFFFFF;
constexpr WinColour kSourceBackground = 0xDDEEEE;
// "n" clears the shown styles and "ms"; the highlight and bar tags stay.
constexpr REStyleSet kClearBits = 0x3FF;

bool has(REStyleSet set, int bit)
{
    return (set >> bit) & 1u;
}

} // namespace

QList<REChar> parseREMarkup(const QString &text)
{
    QList<REChar> out;
    REStyleSet set = 0;
    bool inTag = false;
    QString name;
    for (const QChar c : text) {
        if (inTag) {
            if (c == QLatin1Char('>')) {
                inTag = false;
                if (name.size() > 3)
                    name = name.left(2) + name.right(1);
                for (int bit = 0; bit < kREStyleBits; ++bit) {
                    const QLatin1StringView tag(kREtags[size_t(bit)]);
                    if (name == tag)
                        set |= REStyleSet(1u << bit);
                    else if (name.size() == tag.size() + 1 && name.startsWith(QLatin1Char('/')) &&
                             QStringView(name).mid(1) == tag)
                        set &= REStyleSet(~(1u << bit));
                }
            } else {
                name += c;
            }
        } else if (c == QLatin1Char('<')) {
            inTag = true;
            name.clear();
        } else if (out.size() < kREMaxChars) {
            out.append({c, set});
        }
    }
    return out;
}

QString buildREMarkup(const QList<REChar> &chars)
{
    QString out;
    REStyleSet prev = 0;
    auto closeTags = [&out](REStyleSet bits) {
        for (int bit = 0; bit < kREStyleBits; ++bit)
            if (has(bits, bit))
                out += QLatin1String("</") + QLatin1String(kREtags[size_t(bit)]) + QLatin1Char('>');
    };
    for (const REChar &c : chars) {
        closeTags(REStyleSet(prev & ~c.style));
        const REStyleSet opened = REStyleSet(c.style & ~prev);
        for (int bit = 0; bit < kREStyleBits; ++bit)
            if (has(opened, bit))
                out += QLatin1Char('<') + QLatin1String(kREtags[size_t(bit)]) + QLatin1Char('>');
        out += c.ch;
        prev = c.style;
    }
    closeTags(prev);
    return out;
}

// --- tRicheditX ---

tRicheditX::tRicheditX(QWidget *parent) : QTextEdit(parent)
{
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
}

void tRicheditX::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
    Q_EMIT keyDown(event);
    if (event->isAccepted())
        return;
    if (!event->text().isEmpty()) {
        Q_EMIT keyPress(event);
        if (event->isAccepted())
            return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore(); // one line only: Enter goes to the form
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void tRicheditX::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT OnDblClick();
}

void tRicheditX::insertFromMimeData(const QMimeData *source)
{
    // Pasted text takes the format at the caret; line breaks would split the one line.
    QString t = source->text();
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    textCursor().insertText(t);
}

// --- tREstyleBar ---

tREstyleBar::tREstyleBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("REstyleBar"));
    setIconSize(QSize(12, 12));
    auto button = [this](const QString &caption) {
        auto *b = new QToolButton(this);
        b->setText(caption);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        addWidget(b);
        return b;
    };
    m_clear = button(QStringLiteral("n"));
    connect(m_clear, &QToolButton::clicked, this, &tREstyleBar::clearClicked);
    addSeparator();
    // Shown as b i u s | L bg | c1 c2 c3; indexed by bit.
    const std::array<std::pair<const char *, int>, kStyleButtons> order{{{"b", 0},
                                                                         {"i", 1},
                                                                         {"u", 2},
                                                                         {"s", 4},
                                                                         {"L", 3},
                                                                         {"bg", 5},
                                                                         {"c1", 6},
                                                                         {"c2", 7},
                                                                         {"c3", 8}}};
    for (const auto &[caption, bit] : order) {
        if (bit == 3 || bit == 6)
            addSeparator();
        QToolButton *b = button(QLatin1String(caption));
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("style_") + QLatin1String(caption));
        m_style[size_t(bit)] = b;
        connect(b, &QToolButton::clicked, this,
                [this, bit = bit](bool pressed) { Q_EMIT styleClicked(bit, pressed); });
    }
    QFont f = m_style[0]->font();
    f.setBold(true);
    m_style[0]->setFont(f);
    f = m_style[1]->font();
    f.setItalic(true);
    m_style[1]->setFont(f);
    f = m_style[2]->font();
    f.setUnderline(true);
    m_style[2]->setFont(f);

    addSeparator();
    const std::array<std::pair<QString, bool>, 6> inserts{{{QString(QChar(183)), false},
                                                           {QString(QChar(187)), false},
                                                           {QStringLiteral("(p)"), true},
                                                           {QStringLiteral("-"), true},
                                                           {QStringLiteral("o"), true},
                                                           {QStringLiteral("~"), true}}};
    for (const auto &[text, super] : inserts) {
        if (text == QLatin1String("(p)") || text == QLatin1String("-"))
            addSeparator();
        QToolButton *b = button(text);
        m_insert.append(b);
        connect(b, &QToolButton::clicked, this,
                [this, text = text, super = super] { Q_EMIT insertClicked(text, super); });
    }
}

// --- TREStyleBarShare ---

TREStyleBarShare::TREStyleBarShare(tREstyleBar &bar, QObject *parent) : QObject(parent), m_bar(bar)
{
    connect(&m_bar, &tREstyleBar::clearClicked, this, [this] {
        if (m_editor)
            m_editor->clearStyles();
    });
    connect(&m_bar, &tREstyleBar::styleClicked, this, [this](int index, bool pressed) {
        if (m_editor)
            m_editor->applyStyle(index, pressed);
    });
    connect(&m_bar, &tREstyleBar::insertClicked, this, [this](const QString &t, bool super) {
        if (m_editor)
            m_editor->insertText(t, super);
    });
}

void TREStyleBarShare::bind(TREdit *editor)
{
    if (m_editor == editor)
        return;
    if (m_editor)
        m_editor->setStyleButtons({});
    m_editor = editor;
    if (m_editor) {
        std::array<QToolButton *, tREstyleBar::kStyleButtons> b{};
        for (int i = 0; i < tREstyleBar::kStyleButtons; ++i)
            b[size_t(i)] = m_bar.styleButton(i);
        m_editor->setStyleButtons(b);
    }
}

// --- TREdit ---

TREdit::TREdit(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    m_rich = new tRicheditX(this);
    m_rich->setObjectName(QStringLiteral("RichEdit"));
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("SourceEdit"));
    m_source->setMaxLength(kREMaxChars);
    QPalette p = m_source->palette();
    p.setColor(QPalette::Base, toQColor(kSourceBackground));
    m_source->setPalette(p);
    m_source->installEventFilter(this);

    connect(m_rich, &QTextEdit::textChanged, this, &TREdit::richChanged);
    connect(m_rich, &QTextEdit::cursorPositionChanged, this, &TREdit::selectionChanged);
    connect(m_rich, &QTextEdit::selectionChanged, this, &TREdit::selectionChanged);
    connect(m_rich, &tRicheditX::keyDown, this, &TREdit::OnRichEditKeyDown);
    connect(m_rich, &tRicheditX::keyPress, this, &TREdit::OnRichEditKeyPress);
    connect(m_source, &QLineEdit::textChanged, this, &TREdit::sourceChanged);
    setFontColor(0);
    setRichBackground(kWhite);
}

QString TREdit::text() const
{
    return m_source->text();
}

void TREdit::setText(const QString &markup)
{
    const bool wasActive = m_active;
    m_active = true; // the owner's own text is always shown in both boxes
    if (m_source->text() == markup) {
        m_chars = parseREMarkup(markup);
        m_markup = markup;
        rebuildRich();
    } else {
        m_source->setText(markup);
    }
    m_active = wasActive;
}

void TREdit::Clear()
{
    m_active = false;
    m_chars.clear();
    m_markup.clear();
    m_converting = true;
    m_source->clear();
    m_converting = false;
    rebuildRich();
    selectionChanged();
}

void TREdit::setFontColor(WinColour c)
{
    m_fontColor = c;
    m_colours = {c, BlendColour(Colour(c), 0xFF0000, 0.7), BlendColour(Colour(c), 0xAA00AA, 1),
                 BlendColour(Colour(c), 0x008888, 1)};
    for (size_t i = 0; i < m_colours.size(); ++i)
        m_light[i] = BlendColour(Colour(kWhite), Colour(m_colours[i]), 0.5);
    rebuildRich();
}

void TREdit::setRichBackground(WinColour c)
{
    m_background = c;
    QPalette p = m_rich->palette();
    p.setColor(QPalette::Base, toQColor(c));
    m_rich->setPalette(p);
    rebuildRich();
}

WinColour TREdit::colour(int index, bool light) const
{
    if (index < 0 || index > 3)
        return m_fontColor;
    return light ? m_light[size_t(index)] : m_colours[size_t(index)];
}

void TREdit::setStyleButtons(const std::array<QToolButton *, tREstyleBar::kStyleButtons> &buttons)
{
    m_buttons = buttons;
    selectionChanged();
}

QTextCharFormat TREdit::formatOf(REStyleSet style) const
{
    QTextCharFormat f;
    f.setFontWeight(has(style, REBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(has(style, REItalic));
    f.setFontUnderline(has(style, REUnderline));
    f.setVerticalAlignment(has(style, RESuper) ? QTextCharFormat::AlignSuperScript
                                               : QTextCharFormat::AlignNormal);
    if (has(style, REBackground))
        f.setBackground(toQColor(BlendColour(Colour(m_background), Colour(m_fontColor), 0.15)));
    int index = 0;
    if (has(style, REColour1))
        index = 1;
    else if (has(style, REColour2))
        index = 2;
    else if (has(style, REColour3))
        index = 3;
    f.setForeground(toQColor(colour(index, has(style, RELight))));
    return f;
}

REStyleSet TREdit::styleOf(const QTextCharFormat &f) const
{
    REStyleSet s = 0;
    if (f.fontWeight() > QFont::Normal)
        s |= 1u << REBold;
    if (f.fontItalic())
        s |= 1u << REItalic;
    if (f.fontUnderline())
        s |= 1u << REUnderline;
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s |= 1u << RESuper;
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush &&
        fromQColor(f.background().color()) != kWhite)
        s |= 1u << REBackground;
    const WinColour fg = f.hasProperty(QTextFormat::ForegroundBrush)
                             ? fromQColor(f.foreground().color())
                             : m_fontColor;
    for (int i = 1; i <= 3; ++i) {
        if (fg == m_colours[size_t(i)])
            return REStyleSet(s | (1u << (REColour1 + i - 1)));
    }
    if (fg == m_light[0])
        return REStyleSet(s | (1u << RELight));
    for (int i = 1; i <= 3; ++i) {
        if (fg == m_light[size_t(i)])
            return REStyleSet(s | (1u << RELight) | (1u << (REColour1 + i - 1)));
    }
    return s;
}

void TREdit::rebuildRich()
{
    const bool was = m_converting;
    m_converting = true;
    const QTextCursor old = m_rich->textCursor();
    const int anchor = old.anchor();
    const int position = old.position();
    m_rich->clear();
    QTextCursor c(m_rich->document());
    int i = 0;
    while (i < m_chars.size()) {
        const REStyleSet s = m_chars[i].style;
        QString run;
        while (i < m_chars.size() && m_chars[i].style == s)
            run += m_chars[i++].ch;
        c.insertText(run, formatOf(s));
    }
    const int end = int(m_chars.size());
    QTextCursor restored(m_rich->document());
    restored.setPosition(qBound(0, anchor, end));
    restored.setPosition(qBound(0, position, end), QTextCursor::KeepAnchor);
    m_rich->setTextCursor(restored);
    if (m_chars.isEmpty())
        m_rich->setCurrentCharFormat(formatOf(0));
    m_converting = was;
}

void TREdit::readRichBack()
{
    m_chars.clear();
    const QTextDocument *doc = m_rich->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const REStyleSet s = styleOf(frag.charFormat());
            for (const QChar ch : frag.text()) {
                if (m_chars.size() >= kREMaxChars)
                    return;
                m_chars.append({ch, s});
            }
        }
    }
}

void TREdit::showMarkup()
{
    m_markup = buildREMarkup(m_chars);
    const bool was = m_converting;
    m_converting = true;
    m_source->setText(m_markup);
    m_converting = was;
}

void TREdit::richChanged()
{
    if (!m_active || m_converting)
        return;
    readRichBack();
    showMarkup();
}

void TREdit::sourceChanged()
{
    if (m_active && !m_converting) {
        m_chars = parseREMarkup(m_source->text());
        m_markup = m_source->text();
        rebuildRich();
    }
    Q_EMIT OnEditChange();
}

void TREdit::selectionChanged()
{
    if (m_converting)
        return;
    const int end = m_rich->textCursor().selectionEnd();
    const REStyleSet s = end > 0 && end <= m_chars.size() ? m_chars[end - 1].style : 0;
    m_settingButtons = true;
    for (int i = 0; i < tREstyleBar::kStyleButtons; ++i)
        if (QToolButton *b = m_buttons[size_t(i)])
            b->setChecked(has(s, i));
    m_settingButtons = false;
}

void TREdit::applyBits(REStyleSet bits, bool on)
{
    if (m_settingButtons)
        return;
    const QTextCursor c = m_rich->textCursor();
    const int from = qBound(0, c.selectionStart(), int(m_chars.size()));
    const int to = qBound(0, c.selectionEnd(), int(m_chars.size()));
    for (int i = from; i < to; ++i)
        m_chars[i].style =
            on ? REStyleSet(m_chars[i].style | bits) : REStyleSet(m_chars[i].style & ~bits);
    rebuildRich();
    showMarkup();
    selectionChanged();
}

void TREdit::applyStyle(int buttonIndex, bool pressed)
{
    if (buttonIndex < 0 || buttonIndex >= tREstyleBar::kStyleButtons)
        return;
    applyBits(REStyleSet(1u << buttonIndex), pressed);
}

void TREdit::clearStyles()
{
    applyBits(kClearBits, false);
}

void TREdit::insertText(const QString &text, bool superscript)
{
    if (m_settingButtons)
        return;
    const QTextCursor c = m_rich->textCursor();
    const int from = qBound(0, c.selectionStart(), int(m_chars.size()));
    const int to = qBound(0, c.selectionEnd(), int(m_chars.size()));
    // The inserted text continues the style before it, as typed text would.
    REStyleSet style = from > 0 ? m_chars[from - 1].style : 0;
    if (superscript)
        style |= 1u << RESuper;
    m_chars.remove(from, to - from);
    int n = 0;
    for (const QChar ch : text) {
        if (m_chars.size() >= kREMaxChars)
            break;
        m_chars.insert(from + n++, {ch, style});
    }
    rebuildRich();
    QTextCursor after(m_rich->document());
    after.setPosition(from + n);
    m_converting = true;
    m_rich->setTextCursor(after);
    m_converting = false;
    showMarkup();
    selectionChanged();
}

bool TREdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_source) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            k->ignore();
            Q_EMIT OnEditKeyDown(k);
            if (k->isAccepted())
                return true;
        } else if (event->type() == QEvent::FocusIn) {
            Q_EMIT OnEditEnter();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TREdit::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layOut();
}

void TREdit::setBoxHeight(int height, int gap)
{
    m_boxHeight = qMax(1, height);
    m_gap = qMax(0, gap);
    setFixedHeight(2 * (m_boxHeight + m_gap));
    layOut();
}

void TREdit::layOut()
{
    const int w = width();
    const int h = m_boxHeight > 0 ? m_boxHeight : qMax(1, (height() - 2 * m_gap) / 2);
    m_rich->setGeometry(0, 0, w, h);
    m_source->setGeometry(0, h + m_gap, w, h);
}

} // namespace zep
