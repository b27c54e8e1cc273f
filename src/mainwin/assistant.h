#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace zep {

class AppContext;
class TmemoNote;

// A small tool window that says in words what is under the mouse or the word cursor of the
// interlinear: the passage, every shown line of the word with what the line is, the parsing
// spelled out and the Strong number with its dictionary gloss.
class AssistantWindow : public QWidget
{
    Q_OBJECT

public:
    AssistantWindow(AppContext &app, QWidget *parent = nullptr);
    ~AssistantWindow() override;

    // Explains the word at a position of the main text; `slot` is the line pointed at (-1: none).
    void showWord(qint32 position, int slot);
    qint32 position() const { return m_position; }
    QTextBrowser *text() const { return m_text; }

    // The text shown for a word, as HTML.
    static QString wordHtml(AppContext &app, TmemoNote &notes, qint32 position, int slot);
    // What a line of the interlinear holds, in words.
    static QString lineMeaning(const QString &lineId, const QString &description);
    // The short gloss of a Strong dictionary note: its headword and its definition.
    static QString glossOf(const QStringList &noteLines);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppContext &m_app;
    TmemoNote *m_notes = nullptr;
    QTextBrowser *m_text = nullptr;
    qint32 m_position = -1;
    int m_slot = -1;
};

} // namespace zep
