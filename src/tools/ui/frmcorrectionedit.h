#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zep {

// A viewer for the tab-separated correction and report files: one row per line, and a click
// on a row goes to the passage its cells name.
class TFrmCorrectionEdit : public QWidget
{
    Q_OBJECT
public:
    // `programDir` is where the file dialog opens.
    explicit TFrmCorrectionEdit(const QString &programDir, QWidget *parent = nullptr);

    // Reads a text file line by line, starting at row 1, cells split at TAB characters and
    // placed from column 1 on (column 0 holds the line number).
    // False, with the grid as it was, when the file cannot be read.
    bool loadFile(const QString &path);
    // What a click on `row` does: the row number in rowLabel, then the passage when the row's
    // second cell is not empty.
    void rowClicked(int row);

    QTableWidget *grid() const { return m_grid; }
    QLabel *rowLabel() const { return m_rowLabel; }

Q_SIGNALS:
    // Cell 1 is the book number or, when it is not a number, the book code; cells 2 and 3
    // the chapter and verse.
    void goToPassage(const QString &book, int chapter, int verse);

private:
    QString m_programDir;
    QPushButton *m_read = nullptr;
    QLabel *m_rowLabel = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace zep
