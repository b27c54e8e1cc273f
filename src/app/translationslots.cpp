#include "app/translationslots.h"

#include "core/messages.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

namespace zep {

TranslationSlots::TranslationSlots(MessageSink *messages) : m_messages(messages)
{
    for (int i = 0; i < kSlots; ++i) {
        m_books[i] = std::make_unique<TCalcpos>(messages);
        m_texts[i] = std::make_unique<TWordGP>(i + 1, *m_books[i]);
    }
}

TranslationSlots::~TranslationSlots() = default;

QString TranslationSlots::slotDir(const QString &root, int i) const
{
    return root + m_names[i] + QStringLiteral(".t/");
}

quint8 TranslationSlots::openBooks(const QString &root, int i)
{
    TCalcpos &books = *m_books[i];
    books.setDir(slotDir(root, i));
    books.setName(m_names[i]);
    const quint8 rc = books.Init();
    // the text starts on the translation's own first book
    if (books.bookCount() > 0)
        books.setBks(books.book(1).Code);
    return rc;
}

TWordGP &TranslationSlots::placeText(const QString &root, int i)
{
    TWordGP &text = *m_texts[i];
    text.setDir(slotDir(root, i));
    text.setName(m_names[i]);
    return text;
}

std::vector<std::future<bool>> TranslationSlots::startTextChecks(const QString &root)
{
    // A text's check reads its book table, so the tables come first, quietly: a complaint
    // sends the caller through the slots one by one, which reads them again and says it.
    RecordingMessageSink quiet;
    for (int i = 0; i < m_names.size(); ++i) {
        m_books[i]->setMessages(&quiet);
        const quint8 rc = openBooks(root, i);
        m_books[i]->setMessages(m_messages);
        if (rc != 0 || !quiet.messages.isEmpty())
            return {};
    }
    std::vector<std::future<bool>> checks;
    for (int i = 0; i < m_names.size(); ++i) {
        TWordGP *text = &placeText(root, i);
        checks.push_back(std::async(std::launch::async, [text] { return text->init(); }));
    }
    return checks;
}

int TranslationSlots::init(const QString &programDir, const QStringList &names,
                           const std::function<void(const QString &)> &label)
{
    closeAll();
    m_names = names.mid(0, kSlots);
    int opened = 0;
    QString root = programDir;
    if (!root.isEmpty() && !root.endsWith('/'))
        root += '/';
    // Each text's check reads its whole stream: they run side by side, and what they find is
    // said slot by slot, in the same order as without them.
    std::vector<std::future<bool>> checks = startTextChecks(root);
    for (int i = 0; i < m_names.size(); ++i) {
        const QString &name = m_names[i];
        TWordGP &text = *m_texts[i];
        if (!checks.empty()) {
            m_open[i] = checks[std::size_t(i)].get();
        } else {
            if (const quint8 rc = openBooks(root, i); rc != 0 && label)
                label(QStringLiteral("init calcpos error: ") + QString::number(rc));
            m_open[i] = placeText(root, i).init();
        }
        if (!m_open[i] && !text.damage().isEmpty() && m_messages)
            m_messages->error(text.damage());
        if (m_open[i]) {
            ++opened;
            if (label)
                label(name + QStringLiteral(" initialized."));
        }
    }
    return opened;
}

int TranslationSlots::slotOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

TCalcpos &TranslationSlots::TrnCalcpos(int slot)
{
    return *m_books[index(slot)];
}

TWordGP &TranslationSlots::TrnWordGP(int slot)
{
    return *m_texts[index(slot)];
}

bool TranslationSlots::isOpen(int slot) const
{
    return valid(slot) && slot <= m_names.size() && m_open[slot - 1];
}

void TranslationSlots::closeAll()
{
    for (int i = 0; i < kSlots; ++i) {
        if (m_texts[i]->isOpen())
            m_texts[i]->OpenClose();
        m_open[i] = false;
    }
}

} // namespace zep
