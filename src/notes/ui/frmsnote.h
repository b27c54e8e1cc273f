#pragma once

#include "notes/memonote.h"
#include "notes/strongwordlookup.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QTextEdit;
class QToolBar;

namespace zep {

class MessageSink;

// A main-text word offered by the lookup: its text as listed and the text of its rendering in
// the Strong sublinear, which holds the references whose notes are shown.
using SNoteWord = MainTextWord;

// The "StrongNote" window: the notes of Strong numbers from every checked database, a typed
// reference or a looked-up word; the notes of user databases are edited in place.
class TFrmSNote : public QWidget
{
    Q_OBJECT

public:
    static constexpr quint32 kLookupFailedColour = 0x808000; // 0x00BBGGRR
    static inline const QString kHelpPage = QStringLiteral("StrongNotes.html");

    TFrmSNote(TmemoNote &memo, QWidget *parent = nullptr);
    ~TFrmSNote() override;

    // The database list and its "Notes" submenu (rebuilt whenever the list is set).
    void setDatabases(const QList<StrongNoteDb> &dbs);
    const QList<StrongNoteDb> &databases() const { return m_dbs; }
    void BuildNotesMenu();

    // Words of the main text matching a typed text (already in the search form); empty when
    // none match. Unset: nothing matches.
    std::function<QList<SNoteWord>(const QString &text)> wordLookup;
    // Zoom factor of the main window (1 + level / 16): scales the view's font.
    void setZoom(double factor);
    // The letter of Strong labels ("H" for a Hebrew main text).
    void setHebrewMainText(bool hebrew) { m_hebrew = hebrew; }

    // What the main window calls for a clicked word: shows the form (cleared first when it was
    // hidden) with the notes of every reference in `strongText`.
    void ShowForWord(const QString &strongText);
    // The notes of every Strong reference found in `text`, one after the other.
    void ShowStrongText(const QString &text);
    // Handles the input box's text as if typed.
    void setInputText(const QString &text);
    void clear();

    // "-" and "+": steps the selected entry's number (or the input box's) by `step`.
    void stepNumber(int step);
    // "CV": asks for the concordant view of the selected entry or of the kept number.
    void showInConcordantView();
    int keptNumber() const { return m_kept; }

    // Editing a user database's section of the view.
    bool isEditing() const { return m_editSection >= 0; }
    // Index into the shown sections of the section at a view position (-1: none).
    int sectionAt(const QPoint &viewPos) const;
    int sectionCount() const { return int(m_sections.size()); }
    QString sectionDatabase(int section) const;
    bool EditSection(int section);
    bool SaveEdit();
    void EndEdit();

    QLineEdit *inputBox() const { return m_input; }
    QListWidget *wordList() const { return m_list; }
    QTextEdit *noteView() const { return m_view; }
    QMenu *popupMenu() const { return m_popup; }

Q_SIGNALS:
    void keyForwarded(int key, Qt::KeyboardModifiers modifiers);
    void helpRequested(const QString &page);
    // The concordant view should collect `text` in the Strong sublinear's row.
    void concordantViewRequested(const QString &text);
    // A database was checked or unchecked in the "Notes" submenu.
    void databasesChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Ref
    {
        QChar language;
        int number = 0;
    };
    struct Section
    {
        int db = -1;
        Ref ref;
        int firstBlock = 0; // of the note lines, after the header
        int lastBlock = 0;
    };

    void inputEdited(const QString &text);
    void wordChosen(int row);
    void showRefs(const QList<Ref> &refs);
    void render();
    void updateBrowsing();
    void setLookupFailed(bool failed);
    void showPopup(const QPoint &pos);

    TmemoNote &m_memo;
    QList<StrongNoteDb> m_dbs;
    QList<SNoteWord> m_words;
    QList<Ref> m_refs;
    QList<Section> m_sections;
    int m_editSection = -1;
    int m_popupSection = -1;
    int m_kept = 0;
    bool m_hebrew = false;
    qreal m_basePointSize = 0;

    QLineEdit *m_input = nullptr;
    QListWidget *m_list = nullptr;
    QTextEdit *m_view = nullptr;
    QMenu *m_notesMenu = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_actPrev = nullptr;
    QAction *m_actNext = nullptr;
    QAction *m_actSave = nullptr;
    QAction *m_actEndEdit = nullptr;
    QAction *m_actEdit = nullptr;
};

// A typed text that is a Strong reference: 'G' or 'H' (either case) and up to five digits.
bool readStrongReference(const QString &text, QChar &language, int &number);

} // namespace zep
