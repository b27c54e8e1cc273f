#include "help/ui/helpwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>

namespace zep {

namespace {

const QString kIndex = QStringLiteral("index.html");

// One help window for the whole program, made on the first F1.
QPointer<THelpWindow> &theWindow()
{
    static QPointer<THelpWindow> window;
    return window;
}

QString &theProgramDir()
{
    static QString dir;
    return dir;
}

// The help page of each window; the first window class found from the focus up decides.
struct PageOfClass
{
    const char *className;
    const char *page;
};
constexpr PageOfClass kPages[] = {
    {"TfrmCellView", "CellView.html"},
    {"TIntLinWin", "interlinear.html"},
    {"TTrnNoteWin", "translations.html"},
    {"TSrchResults", "SearchResults.html"},
    {"TfrmCVfindReplace", "CVFindReplace.html"},
    {"TCView", "ConcordantView.html"},
    {"TFrmSelPas", "PassageSelection.html"},
    {"TfrmHistory", "History.html"},
    {"TFrmSearch", "search.html"},
    {"TFrmSearchText", "WordListMatch.html"},
    {"TFrmSNote", "StrongNotes.html"},
    {"TfrmRichEdit", "Memo.html"},
    {"TfrmTxtLinkE", "TranslationLinking.html"},
    {"TfrmEdit", "InterlinearEdit.html"},
    {"TFrmSubList", "SubList.html"},
    {"TFrmCountRange", "CountRange.html"},
    {"TfrmLogView", "LogView.html"},
    {"TFrmCorrectionEdit", "CorrectionEdit.html"},
    {"TFrmExImport", "ExportImport.html"},
    {"TfrmBackup", "Backup.html"},
    {"TfrmPreview", "PrintPreview.html"},
    {"TFrmPrint", "Print.html"},
    {"TfrmWLsettings", "settings.html"},
    {"TfrmSettings", "settings.html"},
    {"TFrmDataBaseInfo", "DatabaseInfo/DataBaseInfo.html"},
    {"AssistantWindow", "Assistant.html"},
    {"THelpWindow", "index.html"},
    {"TFrmZEPMain", "main.html"},
};

QString pageOfClassName(const char *name)
{
    const char *bare = std::strrchr(name, ':');
    bare = bare ? bare + 1 : name;
    for (const PageOfClass &p : kPages)
        if (std::strcmp(p.className, bare) == 0)
            return QString::fromLatin1(p.page);
    return QString();
}

} // namespace

QString helpPageOf(const QObject *window)
{
    for (const QMetaObject *m = window ? window->metaObject() : nullptr; m; m = m->superClass()) {
        const QString page = pageOfClassName(m->className());
        if (!page.isEmpty())
            return page;
    }
    return QString();
}

QStringList knownHelpPages()
{
    QStringList pages;
    for (const PageOfClass &p : kPages)
        if (!pages.contains(QLatin1String(p.page)))
            pages << QString::fromLatin1(p.page);
    return pages;
}

QStringList helpDirectoryCandidates(const QString &programDir)
{
    QStringList dirs;
    if (!programDir.isEmpty())
        dirs << QDir(programDir).filePath(QStringLiteral("help"));
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        dirs << QDir(app).filePath(QStringLiteral("../share/zephalon/help"))
             << QDir(app).filePath(QStringLiteral("help"));
    }
    dirs << QStringLiteral(ZEP_SOURCE_HELP_DIR);
    return dirs;
}

QString findHelpDirectory(const QString &programDir)
{
    for (const QString &d : helpDirectoryCandidates(programDir))
        if (QFileInfo::exists(QDir(d).filePath(kIndex)))
            return QDir(d).canonicalPath();
    return QString();
}

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Zephalon Help"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    auto makeButton = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    QToolButton *contents = makeButton("btnHelpContents", QStringLiteral("Contents"));
    QToolButton *back = makeButton("btnHelpBack", QStringLiteral("Back"));
    QToolButton *forward = makeButton("btnHelpForward", QStringLiteral("Forward"));
    bar->addStretch(1);
    layout->addLayout(bar);
    m_missing = new QLabel(this);
    m_missing->setObjectName(QStringLiteral("lblHelpMissing"));
    m_missing->setStyleSheet(QStringLiteral("color: #c00000"));
    m_missing->setWordWrap(true);
    m_missing->hide();
    layout->addWidget(m_missing);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser, 1);
    connect(contents, &QToolButton::clicked, this, [this] { showPage(kIndex); });
    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(QStringLiteral("Zephalon Help - ") + m_browser->documentTitle());
    });
    back->setEnabled(false);
    forward->setEnabled(false);
    resize(640, 560);
}

void THelpWindow::setProgramDir(const QString &programDir)
{
    m_dir = findHelpDirectory(programDir);
    m_browser->setSearchPaths(m_dir.isEmpty() ? QStringList() : QStringList{m_dir});
}

bool THelpWindow::showPage(const QString &page)
{
    const QString name = page.isEmpty() ? kIndex : page;
    const QString file = name.section(QLatin1Char('#'), 0, 0);
    const QString anchor = name.section(QLatin1Char('#'), 1);
    const QString path = m_dir.isEmpty() ? QString() : QDir(m_dir).filePath(file);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        m_missing->setText(QStringLiteral("The help page \"%1\" could not be found.").arg(file));
        m_missing->show();
        return false;
    }
    m_missing->hide();
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
    return true;
}

QString THelpWindow::currentPage() const
{
    const QString local = m_browser->source().toLocalFile();
    if (local.isEmpty() || m_dir.isEmpty())
        return QString();
    return QDir(m_dir).relativeFilePath(local);
}

void THelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void setHelpProgramDir(const QString &programDir)
{
    theProgramDir() = programDir;
    if (THelpWindow *w = theWindow())
        w->setProgramDir(programDir);
}

THelpWindow *showHelpPage(QWidget *from, const QString &page)
{
    QPointer<THelpWindow> &w = theWindow();
    if (!w) {
        // Parented to the main window so that it closes with the program; kept on top of none.
        QWidget *owner = from ? from->window() : nullptr;
        while (owner && owner->parentWidget())
            owner = owner->parentWidget()->window();
        w = new THelpWindow(owner);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setProgramDir(theProgramDir());
        if (from) {
            const QRect r = from->window()->frameGeometry();
            w->move(r.topLeft() + QPoint(40, 40));
        }
    }
    w->showPage(page);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

THelpWindow *helpWindow()
{
    return theWindow();
}

} // namespace zep
