#pragma once

#include "textdb/testaments.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace zep {

// The book-name dictionary "books.ini": short names and display names by book code, and book
// codes by full name and by abbreviation. Lookups ignore letter case.
class TbookRef
{
public:
    using Pairs = QList<QPair<QString, QString>>;

    // Directory prefix of "books.ini"; empty means the current directory.
    void setPrgDir(const QString &dir) { m_prgDir = dir; }
    QString PrgDir() const { return m_prgDir; }
    QString path() const;

    // Reads the sections BKS1, BKS2, BKN and BKA; the last two are kept sorted. False when the
    // file cannot be read (the lists are then empty).
    bool Load();
    // Same from the text of a "books.ini".
    void loadFrom(const QByteArray &iniText);

    QString ShortName(const QString &code) const;   // BKS1
    QString DisplayName(const QString &code) const; // BKS2
    // DisplayName with blanks replaced by "_", for export file names.
    QString exportName(const QString &code) const;
    QString codeOfName(const QString &name) const;         // BKN
    QString codeOfAbbreviation(const QString &abbr) const; // BKA
    // The testament of a book code, from its place in BKS1 (the canon order, Matthew opening
    // the New Testament); none for a code the dictionary lacks. "LUC" counts as "LUK".
    std::optional<Testament> testamentOf(const QString &code) const;

    const Pairs &BKS1() const { return m_bks1; }
    const Pairs &BKS2() const { return m_bks2; }
    const Pairs &BKN() const { return m_bkn; }
    const Pairs &BKA() const { return m_bka; }

private:
    static QString valueIn(const Pairs &list, const QString &key);
    static QString valueInSorted(const Pairs &list, const QString &key);

    QString m_prgDir;
    Pairs m_bks1;
    Pairs m_bks2;
    Pairs m_bkn;
    Pairs m_bka;
};

} // namespace zep
