#pragma once

#include "textdb/testaments.h"

#include <QString>
#include <map>
#include <memory>

namespace zep {

class TCalcpos;
class TintLin;

// The book tables the passage selector lists: the loaded main text's for the testaments it
// holds, and for a testament it lacks, the table of another interlinear text that has it (read
// from that text's stream file once). So the Old Testament books are there to choose while the
// Greek text is loaded, and the other way round.
class TestamentBooks
{
public:
    explicit TestamentBooks(TintLin &intLin);
    ~TestamentBooks();

    // Null when no interlinear text has a book of `testament`.
    TCalcpos *tableFor(Testament testament);

private:
    static bool hasTestament(const TCalcpos &books, Testament testament);

    TintLin &m_intLin;
    std::map<QString, std::unique_ptr<TCalcpos>> m_others; // by text name
};

} // namespace zep
