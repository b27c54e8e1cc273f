#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace zep {

class MessageSink;
class TCalcpos;
class TWordGP;

// The translation slots 1..10: per slot the translation's book table (`TrnCalcpos`) and its
// word-coded text (`TrnWordGP`), both reading <programDir>/<name>.t/. Slots exist from
// creation; only the first names given are assigned a directory. The streams stay open until
// the object goes.
class TranslationSlots
{
public:
    static constexpr int kSlots = 10;

    explicit TranslationSlots(MessageSink *messages = nullptr);
    ~TranslationSlots();
    TranslationSlots(const TranslationSlots &) = delete;
    TranslationSlots &operator=(const TranslationSlots &) = delete;

    // Assigns `names` (at most ten are taken) to slots 1.. and opens each. `label` receives
    // the splash texts: "init calcpos error: " + number when a book table fails, name +
    // " initialized." when a text opens. Returns the number of texts opened.
    int init(const QString &programDir, const QStringList &names,
             const std::function<void(const QString &)> &label = {});

    // Number of assigned slots (0..10).
    int count() const { return int(m_names.size()); }
    QStringList names() const { return m_names; }
    // Slot of a translation name (1-based, case-insensitive), 0 when none.
    int slotOf(const QString &name) const;

    // Slots 1..10; outside that range the functions give slot 1, so check with valid().
    static bool valid(int slot) { return slot >= 1 && slot <= kSlots; }
    TCalcpos &TrnCalcpos(int slot);
    TWordGP &TrnWordGP(int slot);
    // True when the slot is assigned and its text opened.
    bool isOpen(int slot) const;
    // Closes every stream (exit).
    void closeAll();

private:
    static int index(int slot) { return valid(slot) ? slot - 1 : 0; }
    QString slotDir(const QString &root, int i) const;
    // Reads slot i's book table (its result code) and stands it on the first book.
    quint8 openBooks(const QString &root, int i);
    // Slot i's text, told where its files are.
    TWordGP &placeText(const QString &root, int i);
    // Reads every book table and starts the texts' checks side by side; empty (nothing
    // started) when a table complains, for the slot-by-slot order of its messages.
    std::vector<std::future<bool>> startTextChecks(const QString &root);
    std::array<std::unique_ptr<TCalcpos>, kSlots> m_books;
    std::array<std::unique_ptr<TWordGP>, kSlots> m_texts;
    std::array<bool, kSlots> m_open{};
    QStringList m_names;
    MessageSink *m_messages = nullptr;
};

} // namespace zep
