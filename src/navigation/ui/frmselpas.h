#pragma once

#include "textdb/passageref.h"
#include "textdb/testaments.h"

#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;

namespace zep {

class MessageSink;
class TCalcpos;
class TSettings;
class TWordGP;
class TbookRef;

// Purposes of a passage chosen in the selector (what RunWordAction does with it).
enum SelectorPurpose : int {
    PurposeNavigate = 22,
    PurposePrintRange = 23,
    PurposeExportSecondRange = 24,
    PurposeMatchRange = 27,
    PurposeCountRange = 28,
    PurposeExportFirstRange = 29,
};

// A bookmark: its label (the verse's text in the first translation) and its passage.
struct TbcvObj
{
    TPassageRef passage;
};
struct BookmarkItem
{
    QString label;
    TbcvObj bcv;
};

// The passage selector: books of one testament, the chapters of the chosen book, the verses
// of the chosen chapter, a typing box and the bookmark list. A chosen passage goes out
// through passageChosen with the selector purpose; the main window hands it to RunWordAction
// with click context 7.
class TFrmSelPas : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSavedBookmarks = 10;
    static constexpr int kHideDelayMs = 100;
    static constexpr int kMenuPollMs = 10;

    // `books` is the interlinear text's book table, `names` the book-name dictionary.
    TFrmSelPas(TCalcpos &books, const TbookRef &names, QWidget *parent = nullptr);
    ~TFrmSelPas() override;

    // The book table listed for a testament; by default the one given at creation.
    void setBookTables(std::function<TCalcpos *(Testament testament)> tableFor);
    // Verse labels of a chapter ("1", "2", "5a"...); by default 1 up to the chapter's count.
    void setVerseLabels(std::function<QStringList(int book, int chapter)> labels);
    // The text a new bookmark is labelled with; by default "___".
    void setBookmarkText(std::function<QString(const TPassageRef &)> text);
    // The verse's display text in a translation, or "___" when it lacks the verse.
    static QString translationVerseText(TWordGP &text, TCalcpos &books, const TPassageRef &p);

    // The list colours of the settings: background, selected item.
    void applyListColours(const TSettings &settings);

    int selectorPurpose = PurposeNavigate;
    bool floatingBox() const { return m_floating; }
    void setFloatingCVbox(bool on);

    // Shows the books of a testament with its top left near `globalPos`
    // (moved to lie on the screen); purpose 22 unless `keepPurpose`.
    void openTestament(Testament testament, QPoint globalPos, bool keepPurpose = false);
    // The bookmark list across the whole selector.
    void openBookmarks(QPoint globalPos, bool keepPurpose = false);
    // What the selector lists: a testament's books or the bookmarks.
    enum class Shown { Nothing, OldTestament, NewTestament, Bookmarks };
    Shown shownList() const { return m_shown; }

    // " &OT ", " &NT " and "&BookMarks" on a menu bar, opening at a press (TimerMenu watches
    // the left button while the pointer is over them); the selector opens at (30, bar height)
    // of the bar's window.
    void installMenuBar(QMenuBar *bar);
    QAction *act_OT = nullptr;
    QAction *act_NT = nullptr;
    QAction *act_BookMarks = nullptr;
    // "&OT", "&NT", "&BookMarks" at the mouse, for the range fields of other forms.
    QMenu *pmPassage = nullptr;
    QTimer TimerMenu;

    // The passage being built.
    TPassageRef selectorPassage() const { return m_sel; }
    // List handling (also what keys and the mouse do).
    void chooseBook(int row, bool reset = true);
    void chooseChapter(int row, bool reset = true);
    void hoverVerse(int row);
    // The typing box's text as if typed.
    void typeText(const QString &text);
    // Enter in the typing box: goes when the typed book, chapter and verse are what the lists
    // selected; otherwise says "'...' is not a valid passage." and stays.
    bool goTyped();
    // Where the selector's refusals go.
    void setMessages(MessageSink *messages) { m_messages = messages; }
    // True when the lists hold the typed book, chapter and verse (what goTyped goes to).
    bool typedPassageSelected() const;
    // The chosen verse: put on top of the bookmarks and sent out; false when no verse is
    // selected.
    bool Go();
    void chooseBookmark(int row);

    // Bookmarks, newest first.
    void AddBookmark(const TPassageRef &p);
    const QList<BookmarkItem> &bookmarks() const { return m_bookmarks; }
    // Appends saved bookmarks in order, each book looked up again in the book table; an
    // entry without a book code ends the list.
    void loadBookmarks(const QList<TPassageRef> &saved);
    // The first ten, for the settings.
    QList<TPassageRef> savedBookmarks() const;

    QListWidget *bookList = nullptr;     // books
    QListWidget *chapterList = nullptr;  // chapters
    QListWidget *verseList = nullptr;    // verses
    QListWidget *bookmarkList = nullptr; // bookmarks
    QLineEdit *passageEdit = nullptr;
    QLabel *bookNameLabel = nullptr;
    QTimer hideTimer;

Q_SIGNALS:
    void passageChosen(const zep::TPassageRef &passage, int purpose);
    // Keys the selector does not use, for the main window's dispatcher.
    void keyForwarded(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fillBooks(Testament testament);
    TCalcpos *tableOf(Testament testament) const;
    void placeAt(QPoint globalPos);
    void layOutFixed();
    void floatNextTo(QListWidget *list, QListWidget *owner, int row);
    void fillChapters(int bookNumber);
    void refreshBookmarkList();
    void send();
    bool listKey(QListWidget *list, QKeyEvent *k);
    void pollMenu();
    QString codeOfTypedBook(const QString &book) const;

    TCalcpos *m_books;     // the table of the books listed
    TCalcpos *m_mainBooks; // the loaded main text's
    std::function<TCalcpos *(Testament)> m_tableFor;
    const TbookRef &m_names;
    MessageSink *m_messages = nullptr;
    std::function<QStringList(int, int)> m_verseLabels;
    std::function<QString(const TPassageRef &)> m_bookmarkText;
    TPassageRef m_sel;
    Shown m_shown = Shown::Nothing;
    std::optional<Testament> m_testament;
    bool m_floating = false;
    bool m_ignoreNextClick = false;
    bool m_typing = false;
    QList<BookmarkItem> m_bookmarks;
    QLabel *m_chapterCaption = nullptr;
    QLabel *m_verseCaption = nullptr;
    QLabel *m_bookmarkCaption = nullptr;
    QMenuBar *m_bar = nullptr;
    QAction *m_openedByPress = nullptr;
    QPoint m_menuPos;
};

} // namespace zep
