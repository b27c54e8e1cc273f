#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;
class QLabel;

namespace zep {

// The pages shipped with the program: the first of these directories that holds "index.html"
// (the program directory's "help/" first, then the installed copy, then the source tree).
QStringList helpDirectoryCandidates(const QString &programDir);
QString findHelpDirectory(const QString &programDir);

// The page of a window: the page of its class, or of the first ancestor class that has one
// (empty for none). Every page any window opens is among knownHelpPages().
QString helpPageOf(const QObject *window);
QStringList knownHelpPages();

// The help window: a browser over the help pages with back, forward and contents.
class THelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // Where the pages are looked for; the program directory's "help/" is tried first.
    void setProgramDir(const QString &programDir);
    QString helpDirectory() const { return m_dir; }
    // Opens a page ("search.html", "DatabaseInfo/DataBaseInfo.html", "terms.html#L1"); false
    // when the page is missing (the window then says so).
    bool showPage(const QString &page);
    QString currentPage() const;
    QTextBrowser *browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTextBrowser *m_browser = nullptr;
    QLabel *m_missing = nullptr;
    QString m_dir;
};

// Every window's F1: shows the help window (one for the whole program) on `page`, placed
// beside `from`. The main window tells where the program directory is at start-up.
void setHelpProgramDir(const QString &programDir);
THelpWindow *showHelpPage(QWidget *from, const QString &page);
// The help window when one was opened, else null.
THelpWindow *helpWindow();

} // namespace zep
