#pragma once

#include "textdb/wordlist.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zep {

// Encodes a word list: file header, data block (with dateModify := `modified`, stored
// inverted), the three compatibility entries (inverted), header XML (inverted), entry records
// and entry texts. Texts longer than 255 bytes are cut. Empty when the header XML is larger
// than an inverted block may be (100 001 bytes).
QByteArray encodeWordList(const Tsubl &slot, const WordEntryList &entries, double modified);

// encodeWordList then an atomic write; false (file untouched) when it cannot be written.
bool writeWordList(const QString &path, const Tsubl &slot, const WordEntryList &entries,
                   double modified, QString *error = nullptr);

// The slot record and entries of a new, empty sublinear of `entryCount` entries: data version
// 1.0.0.0, created and modified `now`, one compatibility entry per code of this program, every
// entry empty and linking to itself.
void emptyWordList(int entryCount, double now, Tsubl &slot, QList<Twlistrec> &entries);

// A compatibility entry with the program's code and zero versions.
QByteArray programCompatEntry();

} // namespace zep
