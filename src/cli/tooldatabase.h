#pragma once

#include "app/appcontext.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zep {

class MessageSink;
class TCharMapList;
struct ToolInvocation;

// How much of its text a command reads.
enum class TextParts {
    Whole,             // stream, and every sublinear's entries and selectors
    SlotTable,         // the slot table alone: word-list headers and entry counts
    SlotTableAndStream // the slot table, the stream and the book table; loadSlots adds rows
};

// The data a tool command works on: the program directory's texts, the current preset and the
// interlinear database loaded from it. Loading never writes anything: a tool must not change
// the user's settings or data.
class ToolDatabase
{
public:
    explicit ToolDatabase(MessageSink &messages);
    // The program directory a command line names (or the program finds), opened.
    explicit ToolDatabase(const ToolInvocation &inv);
    ~ToolDatabase();

    // Resolves the program directory (`programDir` empty: as the program finds it) and lists
    // its main texts.
    void openProgramDir(const QString &programDir, const QString &executableDir);

    // The main texts: directories of InterlinearDir that hold NAME/NAME.WL0, in name order.
    const QStringList &mainTexts() const { return m_texts; }
    // The translations as the program lists them: names of the program directory's ".t"
    // directories (first ten); a translation's files are in its name + ".t".
    QStringList translationNames() const;

    // Loads `textName` (empty: the one the default preset names, else the first found) with
    // the preset's sublinears, or every ".wl" file in name order when the preset is for another
    // text or there is none, reading `parts` of it. False (after a message) when it cannot be
    // used.
    bool loadText(const QString &textName, TextParts parts = TextParts::Whole);
    // After a load without the entries: the entries and selectors of `slots` (0 the main
    // text's forms). False (after a message) when one cannot be used.
    bool loadSlots(const QList<int> &slots);

    AppContext &app() { return *m_app; }
    TintLin &intLin() { return *m_app->IntLin; }
    const AppDirs &dirs() const { return m_app->dirs(); }

private:
    bool readDefaultPreset(QString &presetText);
    void useAllWordLists(const QString &textName);

    MessageSink &m_messages;
    std::unique_ptr<AppContext> m_app;
    QStringList m_texts;
};

// A stored single-byte text as the user sees it: each byte through the row's character map,
// bytes without a map as the character of the same code.
QString mapStoredText(const QByteArray &stored, const TCharMapList &map);

// The word positions of a typed range: from the marker of `first` to the last word of `last`.
// False (after a message) when either passage is unknown or the range ends before it starts.
bool resolvePassageRange(TintLin &intLin, const QString &first, const QString &last,
                         MessageSink &messages, qint32 &start, qint32 &end);

} // namespace zep
