#include "textdb/gsdata.h"

namespace zep {

void TgsData::setCodes(const QList<quint16> &codes)
{
    m_codes = codes;
    m_codes.append(kEndSentinel1);
    m_codes.append(kEndSentinel2);
}

bool TgsData::setAt(qint32 pos, quint16 code)
{
    if (pos < 0 || pos >= size())
        return false;
    m_codes[pos] = code;
    return true;
}

} // namespace zep
