#include "navigation/testamentbooks.h"

#include "core/atomicfile.h"
#include "textdb/calcpos.h"
#include "textdb/groundstreamfile.h"
#include "textdb/intlin.h"

#include <QDir>

namespace zep {

TestamentBooks::TestamentBooks(TintLin &intLin) : m_intLin(intLin) {}

TestamentBooks::~TestamentBooks() = default;

bool TestamentBooks::hasTestament(const TCalcpos &books, Testament testament)
{
    for (int b = 1; b <= books.bookCount(); ++b)
        if (books.book(b).testament == testament)
            return true;
    return false;
}

TCalcpos *TestamentBooks::tableFor(Testament testament)
{
    if (hasTestament(m_intLin.Calcpos(), testament))
        return &m_intLin.Calcpos();
    const QStringList texts =
        QDir(m_intLin.InterlinearDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : texts) {
        if (name.compare(m_intLin.MainTextName, Qt::CaseInsensitive) == 0)
            continue;
        auto it = m_others.find(name);
        if (it == m_others.end()) {
            auto table = std::make_unique<TCalcpos>();
            QByteArray file;
            GroundStreamContent content;
            if (readWholeFile(m_intLin.InterlinearDir + name + QLatin1Char('/') + name +
                                  QStringLiteral(".gs"),
                              file) &&
                parseGroundStreamFile(file, content) == GroundStreamResult::Ok) {
                table->setBooks(content.books);
                if (content.hasChapters)
                    table->setChapterRecords(content.chapters);
            }
            it = m_others.emplace(name, std::move(table)).first;
        }
        if (hasTestament(*it->second, testament))
            return it->second.get();
    }
    return nullptr;
}

} // namespace zep
