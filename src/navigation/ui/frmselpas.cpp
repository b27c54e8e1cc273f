#include "navigation/ui/frmselpas.h"

#include "app/settings.h"
#include "core/messages.h"
#include "notes/trnnote.h"
#include "textdb/bookref.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace zep {

namespace {

constexpr int kBookRole = Qt::UserRole;
constexpr int kMargin = 4;
constexpr int kBooksWidth = 204;
constexpr int kListHeight = 306;
constexpr int kNumbersWidth = 164;
constexpr int kBookmarksWidth = 220;

QListWidget *makeList(QWidget *parent, const char *name, int columnWidth)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setFlow(QListView::TopToBottom);
    l->setWrapping(true);
    l->setResizeMode(QListView::Adjust);
    l->setUniformItemSizes(true);
    l->setGridSize(QSize(columnWidth, 18));
    l->setMouseTracking(true);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return l;
}

bool isTypingKey(const QKeyEvent *k)
{
    if (k->text().isEmpty() || !k->text().at(0).isPrint())
        return false;
    return k->key() != Qt::Key_Tab && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter &&
           k->key() != Qt::Key_Escape;
}

} // namespace

TFrmSelPas::TFrmSelPas(TCalcpos &books, const TbookRef &names, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_books(&books), m_mainBooks(&books), m_names(names)
{
    setObjectName(QStringLiteral("TFrmSelPas"));
    setStyleSheet(QStringLiteral("#TFrmSelPas { border: 1px solid gray; }"));
    m_verseLabels = [this](int book, int chapter) {
        QStringList out;
        for (int i = 0; i < m_books->recordCount(); ++i) {
            const TChapterRec &r = m_books->record(i);
            if (r.Book == book && r.Chapter == chapter) {
                for (int v = 1; v <= r.Verses; ++v)
                    out.append(QString::number(v));
                break;
            }
        }
        return out;
    };
    m_bookmarkText = [](const TPassageRef &) { return QStringLiteral("___"); };

    bookList = makeList(this, "bookList", 100);
    chapterList = makeList(this, "chapterList", 32);
    verseList = makeList(this, "verseList", 32);
    bookmarkList = new QListWidget(this);
    bookmarkList->setObjectName(QStringLiteral("bookmarkList"));
    bookmarkList->setMouseTracking(true);
    passageEdit = new QLineEdit(this);
    passageEdit->setObjectName(QStringLiteral("passageEdit"));
    bookNameLabel = new QLabel(this);
    bookNameLabel->setObjectName(QStringLiteral("bookNameLabel"));
    m_chapterCaption = new QLabel(QStringLiteral("Chapter"), this);
    m_verseCaption = new QLabel(QStringLiteral("Verse"), this);
    m_bookmarkCaption = new QLabel(QStringLiteral("BookMarks"), this);
    for (QWidget *w : {static_cast<QWidget *>(bookList), static_cast<QWidget *>(chapterList),
                       static_cast<QWidget *>(verseList), static_cast<QWidget *>(bookmarkList),
                       static_cast<QWidget *>(passageEdit)})
        w->installEventFilter(this);
    for (QListWidget *l : {bookList, chapterList, verseList, bookmarkList})
        l->viewport()->installEventFilter(this);

    connect(bookList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_typing && row >= 0)
            chooseBook(row, true);
    });
    connect(bookList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        chooseBook(bookList->row(item), true);
        Go();
    });
    connect(chapterList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_typing && row >= 0)
            chooseChapter(row, true);
    });
    // with fixed boxes, moving over the books with the button held fills both number lists
    connect(bookList, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        if (!m_floating && (QGuiApplication::mouseButtons() & Qt::LeftButton))
            chooseBook(bookList->row(item), true);
    });
    connect(chapterList, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        if (chapterList->hasFocus())
            chooseChapter(chapterList->row(item), true);
    });
    connect(chapterList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseChapter(chapterList->row(item), true); });
    connect(chapterList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        chooseChapter(chapterList->row(item), true);
        Go();
    });
    connect(verseList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_typing && row >= 0)
            hoverVerse(row);
    });
    connect(verseList, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { hoverVerse(verseList->row(item)); });
    connect(verseList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        verseList->setCurrentItem(item);
        Go();
    });
    connect(bookmarkList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseBookmark(bookmarkList->row(item)); });
    connect(passageEdit, &QLineEdit::textEdited, this,
            [this](const QString &text) { typeText(text); });

    hideTimer.setObjectName(QStringLiteral("hideTimer"));
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(kHideDelayMs);
    connect(&hideTimer, &QTimer::timeout, this, [this] {
        if (!isActiveWindow())
            hide();
    });

    act_OT = new QAction(QStringLiteral(" &OT "), this);
    act_OT->setObjectName(QStringLiteral("act_OT"));
    act_NT = new QAction(QStringLiteral(" &NT "), this);
    act_NT->setObjectName(QStringLiteral("act_NT"));
    act_BookMarks = new QAction(QStringLiteral("&BookMarks"), this);
    act_BookMarks->setObjectName(QStringLiteral("act_BookMarks"));
    auto barPos = [this] {
        QWidget *w = m_bar ? m_bar->window() : parentWidget();
        return w ? w->mapToGlobal(QPoint(30, m_bar ? m_bar->height() : 0)) : QPoint(30, 0);
    };
    // the release after a press that opened the selector triggers the item again: skip that
    auto pressed = [this](QAction *a) {
        if (m_openedByPress != a)
            return false;
        m_openedByPress = nullptr;
        return true;
    };
    connect(act_OT, &QAction::triggered, this, [this, barPos, pressed] {
        if (!pressed(act_OT))
            openTestament(Testament::Old, barPos());
    });
    connect(act_NT, &QAction::triggered, this, [this, barPos, pressed] {
        if (!pressed(act_NT))
            openTestament(Testament::New, barPos());
    });
    connect(act_BookMarks, &QAction::triggered, this, [this, barPos, pressed] {
        if (!pressed(act_BookMarks))
            openBookmarks(barPos());
    });

    pmPassage = new QMenu(this);
    pmPassage->setObjectName(QStringLiteral("pmPassage"));
    connect(pmPassage, &QMenu::aboutToShow, this, [this] { m_menuPos = QCursor::pos(); });
    connect(pmPassage->addAction(QStringLiteral("&OT")), &QAction::triggered, this,
            [this] { openTestament(Testament::Old, m_menuPos, true); });
    connect(pmPassage->addAction(QStringLiteral("&NT")), &QAction::triggered, this,
            [this] { openTestament(Testament::New, m_menuPos, true); });
    connect(pmPassage->addAction(QStringLiteral("&BookMarks")), &QAction::triggered, this,
            [this] { openBookmarks(m_menuPos, true); });

    TimerMenu.setObjectName(QStringLiteral("TimerMenu"));
    TimerMenu.setInterval(kMenuPollMs);
    connect(&TimerMenu, &QTimer::timeout, this, &TFrmSelPas::pollMenu);

    layOutFixed();
}

TFrmSelPas::~TFrmSelPas()
{
    // the lists and the typing box go with the base class: their signals must not reach here
    for (QObject *o : {static_cast<QObject *>(bookList), static_cast<QObject *>(chapterList),
                       static_cast<QObject *>(verseList), static_cast<QObject *>(bookmarkList),
                       static_cast<QObject *>(passageEdit)})
        disconnect(o, nullptr, this, nullptr);
}

void TFrmSelPas::setVerseLabels(std::function<QStringList(int, int)> labels)
{
    if (labels)
        m_verseLabels = std::move(labels);
}

void TFrmSelPas::setBookmarkText(std::function<QString(const TPassageRef &)> text)
{
    if (text)
        m_bookmarkText = std::move(text);
}

QString TFrmSelPas::translationVerseText(TWordGP &text, TCalcpos &books, const TPassageRef &p)
{
    TtrnNote reader;
    reader.setTranslation(text.slot(), text.Name(), &text, &books);
    reader.startAtPassage(p);
    TCellVsItem item;
    if (!reader.readNext(item) || item.passage.Chapter != p.Chapter || item.verse != p.Verse)
        return QStringLiteral("___");
    return QString::fromLatin1(item.content);
}

void TFrmSelPas::applyListColours(const TSettings &settings)
{
    auto colour = [&](const char *key) {
        const auto &table = colourTable();
        for (size_t i = 0; i < table.size(); ++i)
            if (qstrcmp(table[i].key, key) == 0) {
                const quint32 c = quint32(settings.active.colours[i]);
                return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
            }
        return QColor(Qt::white);
    };
    for (QListWidget *l : {bookList, chapterList, verseList, bookmarkList}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Base, colour("clListBg"));
        pal.setColor(QPalette::Highlight, colour("clListHL"));
        pal.setColor(QPalette::HighlightedText, QColor(Qt::black));
        l->setPalette(pal);
    }
}

void TFrmSelPas::layOutFixed()
{
    const int numbersX = kMargin + kBooksWidth + kMargin;
    const int bookmarksX = numbersX + kNumbersWidth + kMargin;
    bookList->setGeometry(kMargin, 22, kBooksWidth, kListHeight);
    m_chapterCaption->move(numbersX, 4);
    chapterList->setGeometry(numbersX, 22, kNumbersWidth, kListHeight / 2 - 12);
    m_verseCaption->move(numbersX, 22 + kListHeight / 2 - 8);
    verseList->setGeometry(numbersX, 22 + kListHeight / 2 + 10, kNumbersWidth,
                           kListHeight / 2 - 10);
    m_bookmarkCaption->move(bookmarksX, 4);
    bookmarkList->setGeometry(bookmarksX, 22, kBookmarksWidth, kListHeight);
    passageEdit->setGeometry(kMargin, 22 + kListHeight + kMargin, kBooksWidth, 22);
    bookNameLabel->setGeometry(numbersX, 22 + kListHeight + kMargin, kNumbersWidth, 22);
    setFixedSize(bookmarksX + kBookmarksWidth + kMargin, 22 + kListHeight + kMargin + 22 + kMargin);
}

void TFrmSelPas::setFloatingCVbox(bool on)
{
    m_floating = on;
    if (!on) {
        layOutFixed();
        for (QWidget *w :
             {static_cast<QWidget *>(chapterList), static_cast<QWidget *>(verseList),
              static_cast<QWidget *>(m_chapterCaption), static_cast<QWidget *>(m_verseCaption)})
            w->show();
    }
}

void TFrmSelPas::setBookTables(std::function<TCalcpos *(Testament testament)> tableFor)
{
    m_tableFor = std::move(tableFor);
    m_testament.reset(); // refilled at the next opening
}

TCalcpos *TFrmSelPas::tableOf(Testament testament) const
{
    TCalcpos *table = m_tableFor ? m_tableFor(testament) : nullptr;
    return table ? table : m_mainBooks;
}

void TFrmSelPas::fillBooks(Testament testament)
{
    // Always refilled: a preset may have loaded another text since the list was made, and the
    // chapters must come from the table the items were made from.
    m_testament = testament;
    m_books = tableOf(testament);
    const bool typing = m_typing;
    m_typing = true;
    bookList->clear();
    int selected = 0;
    for (int b = 1; b <= m_books->bookCount(); ++b) {
        const Tbk_rec &r = m_books->book(b);
        if (r.testament != testament)
            continue;
        auto *item = new QListWidgetItem(' ' + r.Name, bookList);
        item->setData(kBookRole, b);
        if (r.Code.compare(m_sel.Bks, Qt::CaseInsensitive) == 0)
            selected = bookList->count() - 1;
    }
    m_typing = typing;
    if (bookList->count() > 0) {
        QSignalBlocker block(bookList);
        bookList->setCurrentRow(selected);
    }
}

void TFrmSelPas::placeAt(QPoint globalPos)
{
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint p = globalPos;
    if (screen) {
        const QRect area = screen->availableGeometry();
        p.setX(qMax(area.left(), qMin(p.x(), area.right() - width())));
        p.setY(qMax(area.top(), qMin(p.y(), area.bottom() - height())));
    }
    move(p);
}

void TFrmSelPas::openTestament(Testament testament, QPoint globalPos, bool keepPurpose)
{
    if (!keepPurpose)
        selectorPurpose = PurposeNavigate;
    m_shown = testament == Testament::Old ? Shown::OldTestament : Shown::NewTestament;
    fillBooks(testament);
    layOutFixed();
    for (QWidget *w :
         {static_cast<QWidget *>(bookList), static_cast<QWidget *>(chapterList),
          static_cast<QWidget *>(verseList), static_cast<QWidget *>(bookmarkList),
          static_cast<QWidget *>(passageEdit), static_cast<QWidget *>(bookNameLabel),
          static_cast<QWidget *>(m_chapterCaption), static_cast<QWidget *>(m_verseCaption),
          static_cast<QWidget *>(m_bookmarkCaption)})
        w->show();
    if (m_floating) {
        // Nothing floats before a book is chosen, so that every book stays in sight.
        for (QWidget *w :
             {static_cast<QWidget *>(chapterList), static_cast<QWidget *>(verseList),
              static_cast<QWidget *>(bookmarkList), static_cast<QWidget *>(m_chapterCaption),
              static_cast<QWidget *>(m_verseCaption), static_cast<QWidget *>(m_bookmarkCaption)})
            w->hide();
    } else if (QListWidgetItem *book = bookList->currentItem()) {
        // The highlighted book's chapters are there to pick from at once.
        fillChapters(book->data(kBookRole).toInt());
        verseList->clear();
    }
    placeAt(globalPos);
    setWindowOpacity(1.0);
    show();
    raise();
    activateWindow();
    bookList->setFocus();
}

void TFrmSelPas::openBookmarks(QPoint globalPos, bool keepPurpose)
{
    if (!keepPurpose)
        selectorPurpose = PurposeNavigate;
    m_shown = Shown::Bookmarks;
    for (QWidget *w :
         {static_cast<QWidget *>(bookList), static_cast<QWidget *>(chapterList),
          static_cast<QWidget *>(verseList), static_cast<QWidget *>(passageEdit),
          static_cast<QWidget *>(bookNameLabel), static_cast<QWidget *>(m_chapterCaption),
          static_cast<QWidget *>(m_verseCaption), static_cast<QWidget *>(m_bookmarkCaption)})
        w->hide();
    bookmarkList->setGeometry(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin);
    bookmarkList->show();
    placeAt(globalPos);
    setWindowOpacity(1.0);
    show();
    raise();
    activateWindow();
    bookmarkList->setFocus();
    // the first item is selected for the keys; a click only counts once the mouse moved here
    m_ignoreNextClick = true;
    if (bookmarkList->count() > 0)
        bookmarkList->setCurrentRow(0);
}

void TFrmSelPas::floatNextTo(QListWidget *list, QListWidget *owner, int row)
{
    QListWidgetItem *item = owner->item(row);
    if (!item)
        return;
    const QRect r = owner->visualItemRect(item);
    QPoint p = owner->viewport()->mapTo(this, QPoint(r.left() + r.width() * 2 / 3, r.top()));
    p.setX(qBound(0, p.x(), qMax(0, width() - list->width())));
    p.setY(qBound(0, p.y(), qMax(0, height() - list->height())));
    list->move(p);
    list->show();
    list->raise();
}

void TFrmSelPas::chooseBook(int row, bool reset)
{
    QListWidgetItem *item = bookList->item(row);
    if (!item)
        return;
    const int bnr = item->data(kBookRole).toInt();
    const Tbk_rec &b = m_books->book(bnr);
    m_sel.Bnr = quint8(bnr);
    m_sel.Bka = b.Abbr;
    m_sel.Bks = b.Code;
    m_sel.VerseSuffix = ' ';
    {
        QSignalBlocker block(bookList);
        bookList->setCurrentRow(row);
    }
    fillChapters(bnr);
    if (!m_typing) {
        passageEdit->setText(m_sel.Bka);
        bookNameLabel->clear();
    }
    if (m_floating) {
        verseList->hide();
        bookmarkList->hide();
        floatNextTo(chapterList, bookList, row);
    }
    if (reset && chapterList->count() > 0) {
        chooseChapter(0, true);
        // The first chapter is only a default: its verses would cover the chapters the user
        // is about to choose from.
        if (m_floating && chapterList->count() > 1)
            verseList->hide();
    } else {
        verseList->clear();
    }
}

void TFrmSelPas::fillChapters(int bnr)
{
    const bool typing = m_typing;
    m_typing = true;
    chapterList->clear();
    for (int i = 0; i < m_books->recordCount(); ++i) {
        const TChapterRec &r = m_books->record(i);
        if (r.Book == bnr && r.Chapter > 0)
            new QListWidgetItem(QString::number(r.Chapter), chapterList);
    }
    for (int i = 0; i < chapterList->count(); ++i)
        chapterList->item(i)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_typing = typing;
}

void TFrmSelPas::chooseChapter(int row, bool reset)
{
    QListWidgetItem *item = chapterList->item(row);
    if (!item)
        return;
    m_sel.Chapter = quint8(item->text().toInt());
    {
        QSignalBlocker block(chapterList);
        chapterList->setCurrentRow(row);
    }
    const bool typing = m_typing;
    m_typing = true;
    verseList->clear();
    for (const QString &v : m_verseLabels(m_sel.Bnr, m_sel.Chapter)) {
        auto *vi = new QListWidgetItem(v, verseList);
        vi->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_typing = typing;
    if (!m_typing)
        passageEdit->setText(m_sel.Bka + ' ' + QString::number(m_sel.Chapter) + ':');
    if (m_floating) {
        // a single chapter passes straight on to the verses
        if (chapterList->count() == 1)
            chapterList->hide();
        floatNextTo(verseList, chapterList->isVisible() ? chapterList : bookList,
                    chapterList->isVisible() ? row : bookList->currentRow());
    }
    if (reset && verseList->count() > 0) {
        QSignalBlocker block(verseList);
        verseList->setCurrentRow(0);
        m_sel.Verse = qint16(verseList->item(0)->text().toInt());
    }
}

void TFrmSelPas::hoverVerse(int row)
{
    QListWidgetItem *item = verseList->item(row);
    if (!item)
        return;
    m_sel.Verse = qint16(item->text().toInt());
    if (!m_typing)
        passageEdit->setText(m_sel.Bka + ' ' + QString::number(m_sel.Chapter) + ':' + item->text());
}

void TFrmSelPas::typeText(const QString &text)
{
    if (passageEdit->text() != text)
        passageEdit->setText(text);
    passageEdit->setCursorPosition(int(passageEdit->text().size()));
    const TypedPassageParts parts = SplitTypedPassage(text);
    const QString &chapterPart = parts.chapter;
    const QString &versePart = parts.verse;
    const QString code = codeOfTypedBook(parts.book);
    if (code.isEmpty()) {
        bookNameLabel->clear();
        return;
    }
    bookNameLabel->setText(m_names.DisplayName(code));
    // The book's testament comes from the dictionary, so a book of the other testament is found
    // while the loaded text lacks it.
    std::optional<Testament> found = m_names.testamentOf(code);
    for (int b = 1; !found && b <= m_mainBooks->bookCount(); ++b)
        if (displayBookCode(m_mainBooks->book(b).Code)
                .compare(displayBookCode(code), Qt::CaseInsensitive) == 0)
            found = m_mainBooks->book(b).testament;
    if (!found)
        return;
    const Testament testament = *found;
    TCalcpos *table = tableOf(testament);
    int bnr = 0;
    for (int b = 1; b <= table->bookCount(); ++b)
        if (displayBookCode(table->book(b).Code)
                .compare(displayBookCode(code), Qt::CaseInsensitive) == 0)
            bnr = b;
    if (bnr == 0)
        return;
    m_typing = true;
    if (testament != m_testament || table != m_books) {
        fillBooks(testament);
        m_shown = testament == Testament::Old ? Shown::OldTestament : Shown::NewTestament;
    }
    for (int row = 0; row < bookList->count(); ++row)
        if (bookList->item(row)->data(kBookRole).toInt() == bnr)
            chooseBook(row, true);
    if (!chapterPart.isEmpty()) {
        for (int row = 0; row < chapterList->count(); ++row)
            if (chapterList->item(row)->text() == QString::number(chapterPart.toInt()))
                chooseChapter(row, true);
    }
    if (!versePart.isEmpty()) {
        for (int row = 0; row < verseList->count(); ++row)
            if (verseList->item(row)->text() == QString::number(versePart.toInt())) {
                QSignalBlocker block(verseList);
                verseList->setCurrentRow(row);
                m_sel.Verse = qint16(versePart.toInt());
            }
    }
    m_typing = false;
}

QString TFrmSelPas::codeOfTypedBook(const QString &book) const
{
    // "1 John", "1.John" and "1John" name the same book.
    const QString spaced = QString(book).replace(QLatin1Char('.'), QLatin1Char(' '));
    for (const QString &form : {book, spaced, QString(spaced).remove(QLatin1Char(' '))}) {
        QString code = m_names.codeOfAbbreviation(form);
        if (code.isEmpty())
            code = m_names.codeOfName(form);
        if (!code.isEmpty())
            return code;
    }
    return {};
}

bool TFrmSelPas::typedPassageSelected() const
{
    const TypedPassageParts parts = SplitTypedPassage(passageEdit->text());
    const QString code = codeOfTypedBook(parts.book);
    if (code.isEmpty() ||
        displayBookCode(code).compare(displayBookCode(m_sel.Bks), Qt::CaseInsensitive) != 0)
        return false;
    const QListWidgetItem *chapter = chapterList->currentItem();
    if (!parts.chapter.isEmpty() &&
        (!chapter || chapter->text() != QString::number(parts.chapter.toInt())))
        return false;
    const QListWidgetItem *verse = verseList->currentItem();
    return parts.verse.isEmpty() ||
           (verse && verse->text() == QString::number(parts.verse.toInt()));
}

bool TFrmSelPas::goTyped()
{
    if (!passageEdit->text().trimmed().isEmpty() && !typedPassageSelected()) {
        // Going to the first chapter or verse instead would hide the typing error.
        if (m_messages)
            m_messages->warning(QLatin1Char('\'') + passageEdit->text().trimmed() +
                                QStringLiteral("' is not a valid passage."));
        return false;
    }
    return verseList->count() > 0 && Go();
}

bool TFrmSelPas::Go()
{
    if (bookList->currentRow() < 0 && bookList->count() > 0)
        chooseBook(0, true);
    if (chapterList->currentRow() < 0 && chapterList->count() > 0)
        chooseChapter(0, true);
    QListWidgetItem *v = verseList->currentItem();
    if (!v)
        return false;
    QString label = v->text();
    m_sel.VerseSuffix = ' ';
    if (!label.isEmpty() && !label.back().isDigit()) {
        m_sel.VerseSuffix = label.back().toLatin1();
        label.chop(1);
    }
    m_sel.Verse = qint16(label.toInt());
    AddBookmark(m_sel);
    send();
    return true;
}

void TFrmSelPas::send()
{
    // nearly transparent while the main window redraws behind it
    setWindowOpacity(0.01);
    Q_EMIT passageChosen(m_sel, selectorPurpose);
    hide();
    setWindowOpacity(1.0);
}

void TFrmSelPas::chooseBookmark(int row)
{
    if (m_ignoreNextClick || row < 0 || row >= m_bookmarks.size())
        return;
    const TPassageRef p = m_bookmarks[row].bcv.passage;
    if (p.Verse < 1)
        return;
    m_sel = p;
    Q_EMIT passageChosen(m_sel, selectorPurpose);
    hide();
}

void TFrmSelPas::AddBookmark(const TPassageRef &p)
{
    m_bookmarks.prepend(BookmarkItem{m_bookmarkText(p), TbcvObj{p.copied()}});
    refreshBookmarkList();
    bookmarkList->setCurrentRow(0);
}

void TFrmSelPas::refreshBookmarkList()
{
    bookmarkList->clear();
    for (const BookmarkItem &b : m_bookmarks) {
        auto *item = new QListWidgetItem(b.label, bookmarkList);
        item->setToolTip(FormatPassage(b.bcv.passage));
    }
}

void TFrmSelPas::loadBookmarks(const QList<TPassageRef> &saved)
{
    for (const TPassageRef &s : saved) {
        if (s.Bks.isEmpty())
            break;
        TPassageRef p = s;
        const std::optional<Testament> testament = m_names.testamentOf(p.Bks);
        TCalcpos *table = testament ? tableOf(*testament) : m_mainBooks;
        table->setBks(p.Bks);
        if (table->found()) {
            p.Bnr = quint8(table->Bnr());
            p.Bka = table->Bka();
        }
        m_bookmarks.append(BookmarkItem{m_bookmarkText(p), TbcvObj{p.copied()}});
    }
    refreshBookmarkList();
}

QList<TPassageRef> TFrmSelPas::savedBookmarks() const
{
    QList<TPassageRef> out;
    for (int i = 0; i < m_bookmarks.size() && i < kSavedBookmarks; ++i)
        out.append(m_bookmarks[i].bcv.passage);
    return out;
}

void TFrmSelPas::installMenuBar(QMenuBar *bar)
{
    m_bar = bar;
    bar->addAction(act_OT);
    bar->addAction(act_NT);
    bar->addAction(act_BookMarks);
    bar->setMouseTracking(true);
    bar->installEventFilter(this);
}

void TFrmSelPas::pollMenu()
{
    if (!m_bar) {
        TimerMenu.stop();
        return;
    }
    QAction *a = m_bar->actionAt(m_bar->mapFromGlobal(QCursor::pos()));
    if (a != act_OT && a != act_NT && a != act_BookMarks) {
        TimerMenu.stop();
        return;
    }
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
        TimerMenu.stop();
        a->trigger();
        m_openedByPress = a;
    }
}

bool TFrmSelPas::listKey(QListWidget *list, QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (list == bookList) {
        if (enter) {
            chooseBook(qMax(0, bookList->currentRow()), true);
            (chapterList->count() == 1 ? verseList : chapterList)->setFocus();
            return true;
        }
        if (isTypingKey(k)) {
            // the rest of the name goes on in the typing box
            passageEdit->clear();
            typeText(k->text());
            passageEdit->setFocus();
            return true;
        }
        return false;
    }
    if (list == chapterList) {
        if (enter) {
            chooseChapter(qMax(0, chapterList->currentRow()), true);
            verseList->setFocus();
            return true;
        }
        if (key == Qt::Key_Left) {
            bookList->setFocus();
            return true;
        }
        if (isTypingKey(k)) {
            typeText(passageEdit->text() + k->text());
            return true;
        }
        return false;
    }
    if (list == verseList) {
        if (enter) {
            Go();
            return true;
        }
        if (key == Qt::Key_Left) {
            chapterList->setFocus();
            return true;
        }
        return false;
    }
    if (list == bookmarkList && enter) {
        m_ignoreNextClick = false;
        chooseBookmark(bookmarkList->currentRow());
        return true;
    }
    return false;
}

bool TFrmSelPas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove ||
            event->type() == QEvent::Enter) {
            if (!TimerMenu.isActive())
                TimerMenu.start();
        } else if (event->type() == QEvent::MouseButtonRelease && m_openedByPress) {
            // the menu bar triggers on this release, or not at all when the pointer moved off
            QTimer::singleShot(0, this, [this] { m_openedByPress = nullptr; });
        }
        return false;
    }
    if (event->type() == QEvent::MouseMove && watched == bookmarkList->viewport())
        m_ignoreNextClick = false;
    if (event->type() == QEvent::FocusIn) {
        // entering a list with nothing selected selects its first item
        if (auto *l = qobject_cast<QListWidget *>(watched);
            l && l->currentRow() < 0 && l->count() > 0)
            l->setCurrentRow(0);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    if (auto *l = qobject_cast<QListWidget *>(watched)) {
        if (listKey(l, k))
            return true;
        const int key = k->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
            key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
            key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            return false;
    } else if (watched == passageEdit) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            goTyped();
            return true;
        }
        if (k->matches(QKeySequence::SelectAll)) {
            passageEdit->selectAll(); // so the next typing replaces the passage
            return true;
        }
        if (isTypingKey(k) || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
            k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Home ||
            k->key() == Qt::Key_End)
            return false;
    } else {
        return QWidget::eventFilter(watched, event);
    }
    Q_EMIT keyForwarded(k->key(), k->modifiers());
    return true;
}

bool TFrmSelPas::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        hideTimer.start();
    return QWidget::event(event);
}

} // namespace zep
