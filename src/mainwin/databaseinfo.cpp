#include "mainwin/databaseinfo.h"

#include "app/appcontext.h"
#include "core/version.h"
#include "help/ui/helpwindow.h"
#include "textdb/intlin.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zep {

namespace {

QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// The notices of the loaded main text's word lists, each once.
QStringList dataNotices(const AppContext &app)
{
    QStringList notices;
    if (!app.IntLin)
        return notices;
    const TWl &wl = app.IntLin->WlCommitted;
    for (int s = 0; s < std::min<int>(wl.count, kMaxWordLists); ++s) {
        const QString r = wl.slot(s).rights.trimmed();
        if (!r.isEmpty() && !notices.contains(r))
            notices << r;
    }
    return notices;
}

} // namespace

TFrmDataBaseInfo::TFrmDataBaseInfo(AppContext &app, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_app(app)
{
    setObjectName(QStringLiteral("FrmDataBaseInfo"));
    setWindowTitle(QStringLiteral("Database info"));
    auto *layout = new QVBoxLayout(this);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("DataBaseInfoText"));
    m_text->setOpenExternalLinks(true);
    layout->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    auto *more = new QPushButton(QStringLiteral("About the default data"), this);
    more->setObjectName(QStringLiteral("btnDataBaseInfoHelp"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(more);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(more, &QPushButton::clicked, this,
            [this] { showHelpPage(this, QStringLiteral("DatabaseInfo/DataBaseInfo.html")); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    resize(560, 480);
}

void TFrmDataBaseInfo::refresh()
{
    m_text->setHtml(html());
}

QString TFrmDataBaseInfo::html() const
{
    QString h = QStringLiteral("<h2>Interlinear texts</h2>");
    const QStringList texts =
        QDir(m_app.dirs().interlinearDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const QString loaded = m_app.IntLin ? m_app.IntLin->MainTextNameCommitted : QString();
    h += QStringLiteral("<p>");
    for (const QString &t : texts)
        h += (t == loaded ? QStringLiteral("<b>%1</b> (shown)").arg(esc(t)) : esc(t)) +
             QStringLiteral("<br>");
    h += QStringLiteral("</p>");
    if (m_app.IntLin) {
        const TWl &wl = m_app.IntLin->WlCommitted;
        h += QStringLiteral("<h3>%1</h3><table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
                            "<tr><th>Line</th><th>File</th><th>Entries</th><th>Edits</th>"
                            "<th>Description</th></tr>")
                 .arg(esc(loaded));
        for (int s = 0; s < std::min<int>(wl.count, kMaxWordLists); ++s) {
            const Tsubl &sl = wl.slot(s);
            h += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td>"
                                "<td align=\"right\">%4</td><td>%5</td></tr>")
                     .arg(esc(sl.id), esc(sl.fileName), QString::number(sl.count),
                          QString::number(sl.editCount), esc(sl.desS));
        }
        h += QStringLiteral("</table>");
    }
    h += QStringLiteral("<h2>Translations</h2><p>");
    if (m_app.translationNames.isEmpty())
        h += QStringLiteral("none");
    for (const QString &t : m_app.translationNames)
        h += esc(t) + QStringLiteral("<br>");
    h += QStringLiteral("</p>");
    const QStringList notices = dataNotices(m_app);
    if (!notices.isEmpty()) {
        h += QStringLiteral("<h2>Notices</h2>");
        for (const QString &n : notices)
            h += QStringLiteral("<p>") + esc(n) + QStringLiteral("</p>");
    }
    h += QStringLiteral("<p>Program directory: %1</p>").arg(esc(m_app.dirs().programDir));
    return h;
}

QString aboutText(const AppContext &app)
{
    QString t = QStringLiteral("<h2>%1</h2><p>Version %2</p>"
                               "<p>An interlinear Bible reader: the Greek New Testament and the "
                               "Hebrew Old Testament word by word, with translations, notes, "
                               "search, concordant view and editing.</p>"
                               "<p>Built with Qt %3.</p>")
                    .arg(QString::fromLatin1(kApplicationFullName), versionString(),
                         QString::fromLatin1(qVersion()));
    const QStringList notices = dataNotices(app);
    if (!notices.isEmpty()) {
        t += QStringLiteral("<h3>Data</h3>");
        for (const QString &n : notices)
            t += QStringLiteral("<p>") + esc(n) + QStringLiteral("</p>");
    }
    return t;
}

} // namespace zep
