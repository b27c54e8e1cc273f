#pragma once

#include "app/settings.h"
#include "display/colours.h"
#include "notes/notes.h"
#include "notes/trnnote.h"
#include "textdb/passageref.h"

#include <QPoint>
#include <QString>
#include <QTextCharFormat>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class QToolBar;

namespace zep {

class MessageSink;
class TRenderTxt;
class TranslationSlots;

// What the memo needs to know of a column a verse was double-clicked in.
struct MemoColumn
{
    char kind = 'T';         // 'N' user notes, 'V' notes database, 'T' translation
    QString sourceName;      // short name of the translation or notes source
    int translationSlot = 0; // kind T: the slot its text is read from
    QString notesDir;        // kinds N and V: the source's directory
    int versesPerFile = 50;  // kind V
    QString fontName = QStringLiteral("Arial");
    int fontHeight = -13; // negative: character height in pixels; positive: cell height
    WinColour colour = 0;
    double zoom = 1.0;
    TCellVs boxes; // the verse boxes the column drew in its last paint
};

// Where the memo was opened from; each has its own translation font settings and hit test.
enum MemoOrigin { MemoFromInterlinear = 1, MemoFromTranslations = 2, MemoFromSearchResults = 3 };

// The "Memo" window: a small always-on-top rich-text pad. Double-clicked translation and
// notes-database verses are appended for copying; a verse of the user's own notes is loaded
// for editing and can be saved back.
//
// The owner registers a column lookup for each origin (setColumnLookup) and calls
// OpenVerseInMemo on a double click; it shows the window on F7 and redisplays the passage
// when displayPassageRequested() is emitted after a save.
class TfrmRichEdit : public QWidget
{
    Q_OBJECT

public:
    using ColumnLookup = std::function<std::optional<MemoColumn>(int column)>;

    TfrmRichEdit(MessageSink &messages, TranslationSlots &slots, QWidget *parent = nullptr);
    ~TfrmRichEdit() override;

    void setColumnLookup(int origin, ColumnLookup lookup);
    // The font the given origin draws translation text in (slot 20 of its screen fonts).
    void setTranslationFont(int origin, const QString &name, int height);

    // A double click at `clickPoint` in column `column` (1..10) of the origin's panel: nothing
    // happens unless the point is inside one of the verse boxes the column drew.
    void OpenVerseInMemo(int origin, int column, QPoint clickPoint);
    // The same once the verse is known.
    void openVerse(int origin, int column, const MemoColumn &source, const TCellVsItem &verse);
    // The verse box of `boxes` under `p`, -1 when none.
    static int verseBoxAt(const TCellVs &boxes, QPoint p);

    // "Save": stores the memo as the note of the loaded user-notes verse when it changed.
    // False when the save failed (the window then stays up with the text).
    bool Save();
    void Clear();
    void SelectionToClipboard();

    // The memo as note text: CR LF between lines, code 25 switching italic, 2 bold and 20
    // superscript; a style change at the start of a line is written before the previous
    // line's end, and styles still on at the end are switched off.
    static QString memoToNoteText(const QTextDocument &doc);
    // The inverse, for loading a note: inserts coded text at the cursor, from `base`.
    static void insertNoteText(QTextCursor &cursor, const QString &text,
                               const QTextCharFormat &base);
    // Book name, a blank, chapter ":" verse.
    static QString verseLabel(const TCalcpos *books, const TPassageRef &p);

    // Position from form-coordinate entry 16 and back.
    void applyPlace(const FormPlace &place);
    FormPlace place() const;

    QTextEdit *noteEdit() const { return m_edit; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QAction *saveAction() const { return m_save; }
    QAction *clearAction() const { return m_clear; }
    QAction *clipboardAction() const { return m_copy; }
    QAction *boldAction() const { return m_bold; }
    QAction *italicAction() const { return m_italic; }
    QAction *underlineAction() const { return m_underline; }
    QAction *superscriptAction() const { return m_super; }

    // The edit target of a loaded user note.
    bool editing() const { return m_editing; }
    int editColumn() const { return m_column; }
    TPassageRef editPassage() const { return m_target; }
    QString editDir() const { return m_targetDir; }
    QString loadedText() const { return m_loaded; }

Q_SIGNALS:
    // After "Save": the passage is to be redisplayed (as a new passage, with search results and
    // translations).
    void displayPassageRequested();

private:
    void openUserNote(const MemoColumn &c, const TCellVsItem &v);
    void appendVerseNote(const MemoColumn &c, const TCellVsItem &v);
    void appendTranslation(int origin, const MemoColumn &c, const TCellVsItem &v);
    void takeFont(const MemoColumn &c, bool zoomed, WinColour colour);
    void setSaveVisible(bool on);
    void updateToggles();
    void toggleStyle(QAction *action, bool on);
    const TCalcpos *bookTable(int slot) const;

    TranslationSlots &m_slots;
    Tnotes m_notes;
    std::unique_ptr<TRenderTxt> m_render;
    std::array<ColumnLookup, 4> m_lookups;
    std::array<std::pair<QString, int>, 4> m_trnFonts;

    QTextEdit *m_edit = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_clear = nullptr;
    QAction *m_save = nullptr;
    QAction *m_menuCopy = nullptr;
    QAction *m_menuClear = nullptr;
    QAction *m_menuSave = nullptr;
    QAction *m_bold = nullptr;
    QAction *m_italic = nullptr;
    QAction *m_underline = nullptr;
    QAction *m_super = nullptr;
    bool m_settingToggles = false;
    QTextCharFormat m_base;

    bool m_editing = false;
    int m_column = 0;
    TPassageRef m_target;
    QString m_targetDir;
    QString m_loaded;
    QString m_loadedForm;
};

} // namespace zep
