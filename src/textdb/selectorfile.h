#pragma once

#include "textdb/gsdata.h"

#include <QByteArray>
#include <QString>

namespace zep {

constexpr qint16 kTagSelectors = 5100;

// Selector file of a sublinear: its word-list file name with "x" appended.
inline QString selectorFileName(const QString &wordListFileName)
{
    return wordListFileName + QLatin1Char('x');
}

// 0 = read; 1 = valid file header but no selector chunk; 2 = not a selector file.
int parseSelectorFile(const QByteArray &file, tWLxData &out);
// 2 as well when the file cannot be read.
int readSelectorFile(const QString &path, tWLxData &out);

QByteArray encodeSelectorFile(const tWLxData &selectors);
bool writeSelectorFile(const QString &path, const tWLxData &selectors, QString *error = nullptr);

} // namespace zep
