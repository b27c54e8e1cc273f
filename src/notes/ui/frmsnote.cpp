#include "notes/ui/frmsnote.h"

#include "display/colours.h"
#include "textdb/strongnumber.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zep {

bool readStrongReference(const QString &text, QChar &language, int &number)
{
    const QString t = text.trimmed();
    if (t.size() < 2 || t.size() > 6)
        return false;
    const QChar letter = t.at(0).toUpper();
    if (letter != QLatin1Char('G') && letter != QLatin1Char('H'))
        return false;
    int n = 0;
    for (int i = 1; i < t.size(); ++i) {
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
        n = n * 10 + (t.at(i).unicode() - '0');
    }
    language = letter;
    number = n;
    return true;
}

TFrmSNote::TFrmSNote(TmemoNote &memo, QWidget *parent) : QWidget(parent, Qt::Tool), m_memo(memo)
{
    setObjectName(QStringLiteral("FrmSNote"));
    setWindowTitle(QStringLiteral("StrongNote"));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("SNoteToolbar"));
    m_actPrev = bar->addAction(QStringLiteral("<"));
    m_actPrev->setObjectName(QStringLiteral("SNotePrev"));
    m_actNext = bar->addAction(QStringLiteral(">"));
    m_actNext->setObjectName(QStringLiteral("SNoteNext"));
    m_notesMenu = new QMenu(QStringLiteral("Notes"), this);
    m_notesMenu->setObjectName(QStringLiteral("SNoteNotesMenu"));
    auto *notesButton = new QToolButton(bar);
    notesButton->setObjectName(QStringLiteral("SNoteNotes"));
    notesButton->setText(QStringLiteral("Notes"));
    notesButton->setMenu(m_notesMenu);
    notesButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(notesButton);
    m_actSave = bar->addAction(QStringLiteral("Save"));
    m_actSave->setObjectName(QStringLiteral("SNoteSave"));
    m_actEndEdit = bar->addAction(QStringLiteral("End edit"));
    m_actEndEdit->setObjectName(QStringLiteral("SNoteEndEdit"));

    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("SNoteInput"));
    auto *stepBar = new QToolBar(this);
    stepBar->setObjectName(QStringLiteral("SNoteStepBar"));
    QAction *down = stepBar->addAction(QStringLiteral("-"));
    down->setObjectName(QStringLiteral("SNoteDown"));
    down->setToolTip(QStringLiteral("Down Strong number"));
    QAction *up = stepBar->addAction(QStringLiteral("+"));
    up->setObjectName(QStringLiteral("SNoteUp"));
    up->setToolTip(QStringLiteral("Up Strong number"));
    QAction *cv = stepBar->addAction(QStringLiteral("CV"));
    cv->setObjectName(QStringLiteral("SNoteCV"));
    cv->setToolTip(QStringLiteral("Show Strong in Concordant View"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SNoteWords"));
    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("SNoteView"));
    m_view->setReadOnly(true);
    m_view->setAcceptRichText(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_basePointSize = m_view->font().pointSizeF();

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("SNotePopup"));
    m_actEdit = m_popup->addAction(QStringLiteral("Edit "));
    m_actEdit->setObjectName(QStringLiteral("SNoteEdit"));

    auto *inputRow = new QHBoxLayout;
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(stepBar);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_list);
    split->addWidget(m_view);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addLayout(inputRow);
    layout->addWidget(split, 1);

    connect(m_input, &QLineEdit::textEdited, this, &TFrmSNote::inputEdited);
    connect(m_list, &QListWidget::currentRowChanged, this, &TFrmSNote::wordChosen);
    connect(m_actPrev, &QAction::triggered, this, [this] {
        if (m_list->currentRow() > 0)
            m_list->setCurrentRow(m_list->currentRow() - 1);
    });
    connect(m_actNext, &QAction::triggered, this, [this] {
        if (m_list->currentRow() + 1 < m_list->count())
            m_list->setCurrentRow(m_list->currentRow() + 1);
    });
    connect(m_actSave, &QAction::triggered, this, &TFrmSNote::SaveEdit);
    connect(m_actEndEdit, &QAction::triggered, this, &TFrmSNote::EndEdit);
    connect(down, &QAction::triggered, this, [this] { stepNumber(-1); });
    connect(up, &QAction::triggered, this, [this] { stepNumber(1); });
    connect(cv, &QAction::triggered, this, &TFrmSNote::showInConcordantView);
    connect(m_view, &QWidget::customContextMenuRequested, this, &TFrmSNote::showPopup);
    connect(m_actEdit, &QAction::triggered, this, [this] { EditSection(m_popupSection); });

    m_actSave->setVisible(false);
    m_actEndEdit->setVisible(false);
    updateBrowsing();
}

TFrmSNote::~TFrmSNote() = default;

void TFrmSNote::setDatabases(const QList<StrongNoteDb> &dbs)
{
    if (isEditing())
        EndEdit();
    m_dbs = dbs;
    BuildNotesMenu();
    render();
}

void TFrmSNote::setZoom(double factor)
{
    if (m_basePointSize <= 0 || factor <= 0)
        return;
    QFont f = m_view->font();
    f.setPointSizeF(m_basePointSize * factor);
    m_view->setFont(f);
}

void TFrmSNote::BuildNotesMenu()
{
    m_notesMenu->clear();
    for (int i = 0; i < m_dbs.size(); ++i) {
        QAction *a = m_notesMenu->addAction(m_dbs.at(i).name);
        a->setCheckable(true);
        a->setChecked(m_dbs.at(i).checked);
        connect(a, &QAction::toggled, this, [this, i](bool on) {
            if (i >= m_dbs.size() || isEditing())
                return;
            m_dbs[i].checked = on;
            render();
            Q_EMIT databasesChanged();
        });
    }
}

void TFrmSNote::clear()
{
    if (isEditing())
        EndEdit();
    m_input->clear();
    m_words.clear();
    m_list->clear();
    m_refs.clear();
    setLookupFailed(false);
    render();
    updateBrowsing();
}

void TFrmSNote::ShowForWord(const QString &strongText)
{
    if (!isVisible())
        clear();
    show();
    raise();
    if (isEditing())
        return; // an edit in progress is never thrown away
    m_input->setText(strongText.trimmed());
    setLookupFailed(false);
    ShowStrongText(strongText);
}

void TFrmSNote::ShowStrongText(const QString &text)
{
    QList<Ref> refs;
    int position = 1;
    QChar letter;
    for (int n; (n = NextStrongNumber(text, position, letter)) >= 0;)
        refs.append({letter, n});
    if (!refs.isEmpty())
        m_kept = refs.first().number;
    showRefs(refs);
}

void TFrmSNote::setInputText(const QString &text)
{
    m_input->setText(text);
    inputEdited(text);
}

void TFrmSNote::inputEdited(const QString &text)
{
    if (isEditing())
        return;
    QChar language;
    int number = 0;
    if (readStrongReference(text, language, number)) {
        m_kept = number;
        setLookupFailed(false);
        showRefs({{language, number}});
        return;
    }
    m_words = text.trimmed().isEmpty() || !wordLookup ? QList<SNoteWord>() : wordLookup(text);
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const SNoteWord &w : std::as_const(m_words))
            m_list->addItem(w.text);
    }
    setLookupFailed(!text.trimmed().isEmpty() && m_words.isEmpty());
    updateBrowsing();
}

void TFrmSNote::wordChosen(int row)
{
    if (row < 0 || row >= m_words.size() || isEditing())
        return;
    ShowStrongText(m_words.at(row).strong);
}

void TFrmSNote::setLookupFailed(bool failed)
{
    QPalette p = m_input->palette();
    p.setColor(QPalette::Text,
               failed ? toQColor(kLookupFailedColour) : palette().color(QPalette::Text));
    m_input->setPalette(p);
}

void TFrmSNote::updateBrowsing()
{
    const bool browsing = m_list->count() > 1;
    m_actPrev->setVisible(browsing);
    m_actNext->setVisible(browsing);
}

void TFrmSNote::showRefs(const QList<Ref> &refs)
{
    m_refs = refs;
    render();
}

void TFrmSNote::render()
{
    if (isEditing())
        return;
    m_sections.clear();
    m_view->clear();
    QTextCursor c(m_view->document());
    int block = 0;
    bool firstLine = true;
    auto newLine = [&]() {
        if (!firstLine) {
            c.insertBlock();
            ++block;
        }
        firstLine = false;
    };
    const QTextCharFormat plain;
    for (const Ref &ref : std::as_const(m_refs)) {
        for (int i = 0; i < m_dbs.size(); ++i) {
            const StrongNoteDb &db = m_dbs.at(i);
            if (!db.checked || !TmemoNote::serves(db, ref.language))
                continue;
            if (!m_sections.isEmpty()) {
                newLine(); // a blank line between databases
                c.insertText(QString(), plain);
            }
            newLine();
            Section s;
            s.db = i;
            s.ref = ref;
            s.firstBlock = block;
            QTextCharFormat head;
            head.setForeground(toQColor(TmemoNote::headerColour(db)));
            c.insertText(TmemoNote::header(db), head);
            const std::optional<QStringList> note = m_memo.readNote(db, ref.language, ref.number);
            if (note) {
                for (const StrongNoteLine &line : renderStrongNote(*note)) {
                    newLine();
                    c.setCharFormat(plain);
                    for (const StrongNoteSpan &span : line) {
                        QTextCharFormat f;
                        if (span.green)
                            f.setForeground(toQColor(TmemoNote::kStrongColour));
                        if (span.bold)
                            f.setFontWeight(QFont::Bold);
                        f.setFontItalic(span.italic);
                        c.insertText(span.text, f);
                    }
                }
            }
            s.lastBlock = block;
            m_sections.append(s);
        }
    }
    m_view->moveCursor(QTextCursor::Start);
}

int TFrmSNote::sectionAt(const QPoint &viewPos) const
{
    const int block = m_view->cursorForPosition(viewPos).blockNumber();
    for (int i = 0; i < m_sections.size(); ++i)
        if (block >= m_sections.at(i).firstBlock && block <= m_sections.at(i).lastBlock)
            return i;
    return -1;
}

QString TFrmSNote::sectionDatabase(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QString();
    return m_dbs.value(m_sections.at(section).db).name;
}

void TFrmSNote::showPopup(const QPoint &pos)
{
    const int s = sectionAt(pos);
    if (isEditing() || s < 0 || !m_dbs.value(m_sections.at(s).db).isUser())
        return;
    m_popupSection = s;
    m_actEdit->setText(QStringLiteral("Edit ") + sectionDatabase(s));
    m_popup->popup(m_view->viewport()->mapToGlobal(pos));
}

bool TFrmSNote::EditSection(int section)
{
    if (isEditing() || section < 0 || section >= m_sections.size())
        return false;
    const Section &s = m_sections.at(section);
    const StrongNoteDb db = m_dbs.value(s.db);
    if (!db.isUser())
        return false;
    const std::optional<QStringList> note = m_memo.readNote(db, s.ref.language, s.ref.number);
    const QStringList lines =
        note && !note->isEmpty()
            ? *note
            : QStringList{QString(s.ref.language) + QString::number(s.ref.number)};
    m_editSection = section;
    m_view->setReadOnly(false);
    m_view->setPlainText(lines.join(QLatin1Char('\n')));
    m_actSave->setVisible(true);
    m_actEndEdit->setVisible(true);
    m_input->setEnabled(false);
    m_list->setEnabled(false);
    return true;
}

bool TFrmSNote::SaveEdit()
{
    if (!isEditing())
        return false;
    const Section &s = m_sections.at(m_editSection);
    QStringList lines = m_view->toPlainText().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return m_memo.saveNote(m_dbs.value(s.db), s.ref.language, s.ref.number, lines);
}

void TFrmSNote::EndEdit()
{
    if (!isEditing())
        return;
    m_editSection = -1;
    m_view->setReadOnly(true);
    m_actSave->setVisible(false);
    m_actEndEdit->setVisible(false);
    m_input->setEnabled(true);
    m_list->setEnabled(true);
    render();
}

void TFrmSNote::stepNumber(int step)
{
    if (isEditing())
        return;
    const int row = m_list->currentRow();
    const bool selected = row >= 0 && row < m_words.size() && !m_list->selectedItems().isEmpty();
    QString text = selected ? m_words.at(row).strong : m_input->text();
    const QString before = text;
    const int n = StepStrongNumber(text, step);
    if (n == 0 && text == before)
        return; // not a Strong reference
    m_kept = n;
    {
        const QSignalBlocker block(m_list);
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
    }
    setInputText(text);
}

void TFrmSNote::showInConcordantView()
{
    const int row = m_list->currentRow();
    const bool selected = row >= 0 && row < m_words.size() && !m_list->selectedItems().isEmpty();
    Q_EMIT concordantViewRequested(selected ? m_words.at(row).strong
                                            : StrongLabel(m_kept, m_hebrew));
}

void TFrmSNote::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        Q_EMIT helpRequested(kHelpPage);
    else
        Q_EMIT keyForwarded(event->key(), event->modifiers());
    event->accept();
}

} // namespace zep
