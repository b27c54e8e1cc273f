#include "mainwin/assistant.h"

#include "app/appcontext.h"
#include "core/messages.h"
#include "display/ui/frminfo2.h"
#include "notes/memonote.h"
#include "textdb/intlin.h"
#include "textdb/rowtext.h"
#include "textdb/strongnumber.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zep {

namespace {

// Hovering must never bring up a box: a note that cannot be read just has no gloss.
class QuietSink : public MessageSink
{
public:
    MessageAnswer show(MessageKind, const QString &, const QString &, MessageButtons) override
    {
        return MessageAnswer::No;
    }
};

QuietSink &quietSink()
{
    static QuietSink sink;
    return sink;
}

QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// Texts of the lines and of the decoder carry the renderer's markup; the window shows words.
QString withoutMarkup(const QString &s)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(s).remove(tag).trimmed();
}

struct LineMeaning
{
    const char *id;
    const char *meaning;
};
constexpr LineMeaning kMeanings[] = {
    {"Accented", "the word as written, with accents or vowel points"},
    {"Transliteration", "the word in Latin letters"},
    {"Lemma", "the dictionary form of the word"},
    {"strong", "the Strong number of the lemma"},
    {"TL_KJV", "the English words the King James Version gives this word"},
    {"P_WHM", "the Hebrew or Aramaic parsing code"},
    {"Parsing", "the Greek parsing code"},
};

} // namespace

AssistantWindow::AssistantWindow(AppContext &app, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_app(app),
      m_notes(new TmemoNote(quietSink(), app.dirs().programDir, app.dirs().notesDir))
{
    setObjectName(QStringLiteral("FrmAssistant"));
    setWindowTitle(QStringLiteral("Assistant"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("AssistantText"));
    m_text->setOpenLinks(false);
    layout->addWidget(m_text);
    m_text->setHtml(QStringLiteral("<p>Point at a word of the interlinear, or step the word "
                                   "cursor (\"/\" and the arrow keys), to read here what its "
                                   "lines say.</p>"));
    resize(360, 420);
}

AssistantWindow::~AssistantWindow()
{
    delete m_notes;
}

void AssistantWindow::showWord(qint32 position, int slot)
{
    if (position < 0 || (position == m_position && slot == m_slot))
        return;
    m_position = position;
    m_slot = slot;
    // The dictionary directory follows the program directory a restart or preset may change.
    m_notes->setProgramDir(m_app.dirs().programDir);
    m_notes->setNotesDir(m_app.dirs().notesDir);
    m_text->setHtml(wordHtml(m_app, *m_notes, position, slot));
}

void AssistantWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

QString AssistantWindow::lineMeaning(const QString &lineId, const QString &description)
{
    for (const LineMeaning &m : kMeanings)
        if (lineId.compare(QLatin1String(m.id), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.meaning);
    return description.trimmed();
}

QString AssistantWindow::glossOf(const QStringList &noteLines)
{
    QString head;
    QString definition;
    for (const QString &line : noteLines) {
        const StrongNoteLine spans = renderStrongNote({line}).value(0);
        QString plain;
        for (const StrongNoteSpan &s : spans)
            plain += s.text;
        plain = plain.trimmed();
        if (head.isEmpty())
            head = plain;
        if (plain.startsWith(QLatin1String("(Definition:)")) ||
            plain.startsWith(QLatin1String("Definition:"))) {
            definition = plain.mid(plain.indexOf(QLatin1Char(':')) + 1).trimmed();
            break;
        }
    }
    if (definition.isEmpty())
        return head;
    return head.isEmpty() ? definition : head + QStringLiteral(": ") + definition;
}

QString AssistantWindow::wordHtml(AppContext &app, TmemoNote &notes, qint32 position, int slot)
{
    TintLin *intLin = app.IntLin.get();
    if (!intLin || position < 0 || position >= intLin->Gs.size())
        return QString();
    const TWl &wl = intLin->Wl;
    const int lines = std::min<int>(wl.count, kMaxWordLists);
    const bool hebrew = wl.slot(0).lng.compare(QLatin1String("hebrew"), Qt::CaseInsensitive) == 0;
    auto shown = [&](int s) {
        const ScriptOptions script = s == 0 ? app.mainTextScript() : ScriptOptions{};
        return withoutMarkup(
            RowTextForm::forRow(*intLin, s, {}, script).shown(intLin->CellText(s, position)));
    };

    QString h = QStringLiteral("<h3>%1 &nbsp; %2</h3>")
                    .arg(esc(intLin->PassageLabel(position)), esc(shown(0)));
    h += QStringLiteral("<table cellpadding=\"2\" cellspacing=\"0\">");
    for (int s = 1; s < lines; ++s) {
        const Tsubl &row = wl.slot(s);
        if (!row.visible && s != slot)
            continue;
        const QString text = shown(s);
        const QString meaning = lineMeaning(row.id, row.desS);
        const bool here = s == slot;
        h += QStringLiteral("<tr%1><td valign=\"top\"><b>%2</b></td><td>%3%4</td></tr>")
                 .arg(here ? QStringLiteral(" bgcolor=\"#fff2c6\"") : QString(), esc(row.caption()),
                      text.isEmpty() ? QStringLiteral("<i>(none)</i>") : esc(text),
                      meaning.isEmpty() ? QString()
                                        : QStringLiteral("<br><small>") + esc(meaning) +
                                              QStringLiteral("</small>"));
    }
    h += QStringLiteral("</table>");

    if (const int p = parsingSlotOf(*intLin); p > 0) {
        const quint16 code = intLin->Gs.at(position);
        const QByteArray parsing =
            intLin->EntryText(p, code, intLin->Selectors[size_t(p)].at(position));
        QStringList decoded;
        for (const QString &l : parsingLines(*intLin, p, parsing))
            if (const QString t = withoutMarkup(l); !t.isEmpty())
                decoded << esc(t);
        if (!decoded.isEmpty())
            h += QStringLiteral("<p><b>Parsing</b> %1<br>%2</p>")
                     .arg(esc(QString::fromLatin1(parsing)), decoded.join(QStringLiteral("<br>")));
    }

    if (const int st = intLin->Special.strong; st > 0 && st < lines) {
        const QString text = shown(st);
        int from = 1;
        QChar letter;
        const int n = NextStrongNumber(text, from, letter);
        if (n > 0) {
            if (!text.contains(QLatin1Char('G'), Qt::CaseInsensitive) &&
                !text.contains(QLatin1Char('H'), Qt::CaseInsensitive))
                letter = hebrew ? QLatin1Char('H') : QLatin1Char('G');
            const StrongNoteDb dictionary{QStringLiteral("Strongs"), QLatin1Char('S'), true};
            QString gloss;
            if (notes.exists(dictionary, letter, n))
                if (const auto note = notes.readNote(dictionary, letter, n))
                    gloss = glossOf(*note);
            h += QStringLiteral("<p><b>%1</b> %2</p>")
                     .arg(esc(StrongLabel(n, letter == QLatin1Char('H'))),
                          gloss.isEmpty() ? QStringLiteral("<i>no dictionary entry</i>")
                                          : esc(gloss));
        }
    }
    return h;
}

} // namespace zep
