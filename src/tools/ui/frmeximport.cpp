#include "tools/ui/frmeximport.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "display/rendertxt.h"
#include "display/wtext.h"
#include "navigation/ui/rangepanel.h"
#include "notes/noteverses.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"
#include "tools/ui/workprogress.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QVBoxLayout>

namespace zep {

namespace {

// Safety bound for a walk through a source that never ends.
constexpr int kMaxVersesPerExport = 40000;

template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QCheckBox *checkBox(const char *name, const QString &caption, bool checked = false)
{
    auto *c = named(new QCheckBox(caption), name);
    c->setChecked(checked);
    return c;
}

QPushButton *button(const char *name, const QString &caption)
{
    return named(new QPushButton(caption), name);
}

QGroupBox *radioGroup(const char *name, const QString &caption, const QStringList &items,
                      int checked, QList<QRadioButton *> &out)
{
    auto *g = named(new QGroupBox(caption), name);
    auto *l = new QVBoxLayout(g);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i]);
        r->setChecked(i == checked);
        l->addWidget(r);
        out.append(r);
    }
    return g;
}

int checkedIndex(const QList<QRadioButton *> &buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return 0;
}

QString kindPrefix(char kind)
{
    switch (kind) {
    case TtrnNote::Translation:
        return QStringLiteral("T  ");
    case TtrnNote::NotesFile:
        return QStringLiteral("N  ");
    default:
        return QStringLiteral("O  ");
    }
}

bool samePlace(const TPassageRef &a, const TPassageRef &b)
{
    return displayBookCode(a.Bks).compare(displayBookCode(b.Bks), Qt::CaseInsensitive) == 0 &&
           a.Chapter == b.Chapter && a.Verse == b.Verse;
}

} // namespace

TFrmExImport::TFrmExImport(TintLin &lin, SublinearEditor &editor, MessageSink &messages,
                           QWidget *parent)
    : QWidget(parent), m_lin(lin), m_editor(editor), m_messages(messages),
      m_render(std::make_unique<TRenderTxt>())
{
    setObjectName(QStringLiteral("FrmExImport"));
    setWindowTitle(QStringLiteral("Export/Import"));
    setWindowFlag(Qt::Tool);
    auto *top = new QVBoxLayout(this);
    m_pages = new QTabWidget;
    top->addWidget(m_pages, 1);
    const QStringList captions{"Export Interlinear", "Export Translation/Note",
                               "Export Search Results", "Import Interlinear"};
    QList<QWidget *> pages;
    for (const QString &c : captions) {
        auto *p = new QWidget;
        m_pages->addTab(p, c);
        pages << p;
    }
    buildExportInterlinearPage(pages[0]);
    buildExportTextPage(pages[1]);
    buildExportResultsPage(pages[2]);
    buildImportPage(pages[3]);
    auto *progressRow = new QHBoxLayout;
    m_progressBar = named(new QProgressBar, "progressBar");
    m_btnCancel = button("cancelButton", QStringLiteral("Cancel"));
    progressRow->addWidget(m_progressBar, 1);
    progressRow->addWidget(m_btnCancel);
    top->addLayout(progressRow);
    m_work = new WorkProgress(m_progressBar, m_btnCancel, this);
    connect(m_work, &WorkProgress::runningChanged, this, &TFrmExImport::updateEnabling);
    // An import opened step by step ("init", "&use") is cancelled here too.
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        if (!m_work->running())
            importCancel();
    });
    m_output = named(new QTextEdit, "output");
    top->addWidget(m_output, 1);
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b != m_btnCancel && b != m_btnExportWordList &&
            b->objectName() != QStringLiteral("breakButton")) // "Break" stays at hand
            m_commands << b;
    m_commands << m_pages->tabBar();
    updateEnabling();
}

bool TFrmExImport::busy() const
{
    return m_work->running();
}

void TFrmExImport::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_work->running())
            m_work->cancel();
        else if (m_importer && m_importer->isOpen())
            importCancel();
        else
            close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmExImport::closeEvent(QCloseEvent *event)
{
    // Closing while work runs stops the work first; the form closes once it has.
    if (m_work->running()) {
        m_work->cancel();
        event->ignore();
        return;
    }
    if (m_importer && m_importer->isOpen())
        importCancel();
    QWidget::closeEvent(event);
}

TFrmExImport::~TFrmExImport() = default;

void TFrmExImport::buildExportInterlinearPage(QWidget *page)
{
    auto *l = new QHBoxLayout(page);
    m_range1 = named(new TRangePanel, "interlinearRange");
    m_range1->setTitle(QStringLiteral("Range"));
    m_range1->setHorizontal(false);
    l->addWidget(m_range1);
    m_lbInterlinear = named(new QListWidget, "interlinearList");
    l->addWidget(m_lbInterlinear, 1);
    auto *right = new QVBoxLayout;
    m_cbHyphen = checkBox("Cb_exp_hypen", QStringLiteral("export Hypen"));
    m_btnExportText = button("exportTextButton", QStringLiteral("Export Text"));
    // The list is never changed by the user, so the word-list export has nothing to work on.
    m_btnExportWordList = button("exportWordListButton", QStringLiteral("Export WordList"));
    m_btnExportWordList->setEnabled(false);
    right->addWidget(m_cbHyphen);
    right->addWidget(m_btnExportText);
    right->addWidget(m_btnExportWordList);
    right->addStretch();
    l->addLayout(right);
    connect(m_range1, &TRangePanel::OnStaticTextMouseDown, this, [this] {
        if (!m_lbInterlinear->currentItem() && m_lbInterlinear->count() > 0)
            m_lbInterlinear->setCurrentRow(0);
        Q_EMIT passageSelectorRequested(kPurposeRange1);
    });
    connect(m_range1, &TRangePanel::OnTestValid, this, &TFrmExImport::updateEnabling);
    connect(m_lbInterlinear, &QListWidget::currentRowChanged, this, &TFrmExImport::updateEnabling);
    connect(m_btnExportText, &QPushButton::clicked, this, &TFrmExImport::exportInterlinear);
}

void TFrmExImport::buildExportTextPage(QWidget *page)
{
    auto *l = new QHBoxLayout(page);
    m_lbSource1 = named(new QListWidget, "textSourceList");
    l->addWidget(m_lbSource1, 1);
    auto *mid = new QVBoxLayout;
    m_range2 = named(new TRangePanel, "textRange");
    m_range2->setTitle(QStringLiteral("Range"));
    mid->addWidget(m_range2);
    mid->addWidget(radioGroup("textFormatGroup", QStringLiteral("Text Format"),
                              {"Rich  Text", "HTML Text", "ZEP_HTML text"}, 0, m_format1));
    l->addLayout(mid);
    auto *right = new QVBoxLayout;
    m_cbBook = checkBox("cbbk", QStringLiteral("bookname"));
    m_cbChapter = checkBox("cbcr", QStringLiteral("Chapter #"));
    m_cbVerse = checkBox("CBvs", QStringLiteral("Verse #"), true);
    m_cbPointNewLine = checkBox("pointNewLineBox", QStringLiteral("point -> new line"));
    m_cbEmptyVerse = checkBox("Cb_AEV", QStringLiteral("Also empty verse"));
    m_btnRange = button("exportRangeButton", QStringLiteral("export Range"));
    m_btnSaveAs = button("saveAsButton", QStringLiteral("Save As"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_cbBook, m_cbChapter, m_cbVerse, m_cbPointNewLine,
                                          m_cbEmptyVerse, m_btnRange, m_btnSaveAs})
        right->addWidget(w);
    right->addStretch();
    l->addLayout(right);
    connect(m_range2, &TRangePanel::OnStaticTextMouseDown, this,
            [this] { Q_EMIT passageSelectorRequested(kPurposeRange2); });
    connect(m_range2, &TRangePanel::OnTestValid, this, &TFrmExImport::updateEnabling);
    connect(m_lbSource1, &QListWidget::currentRowChanged, this, &TFrmExImport::updateEnabling);
    connect(m_btnRange, &QPushButton::clicked, this, &TFrmExImport::exportRange);
    connect(m_btnSaveAs, &QPushButton::clicked, this, [this] {
        const bool rich = m_richOutput;
        QFileDialog dlg(this, rich ? QStringLiteral("Save As RichText")
                                   : QStringLiteral("Save As HTML file"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(rich ? QStringLiteral("rtf") : QStringLiteral("htm"));
        dlg.selectFile(rich ? QStringLiteral("noname.rtf") : QStringLiteral("noname.htm"));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            saveOutput(dlg.selectedFiles().first());
    });
}

void TFrmExImport::buildExportResultsPage(QWidget *page)
{
    auto *l = new QHBoxLayout(page);
    m_lbSource2 = named(new QListWidget, "resultsSourceList");
    l->addWidget(m_lbSource2, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(radioGroup("resultsFormatGroup", QStringLiteral("Text Format"),
                                {"Rich  Text", "HTML Text"}, 0, m_format2));
    right->addWidget(radioGroup("referenceFormatGroup", QStringLiteral("Reference Format"),
                                {"Reference only ", "Ref. and text no LB", "Ref. and text and LB"},
                                2, m_refFormat));
    m_btnResults = button("exportResultsButton", QStringLiteral("export SearchResults"));
    right->addWidget(m_btnResults);
    right->addStretch();
    l->addLayout(right);
    connect(m_lbSource2, &QListWidget::currentRowChanged, this, &TFrmExImport::updateEnabling);
    connect(m_btnResults, &QPushButton::clicked, this, &TFrmExImport::exportSearchResults);
}

void TFrmExImport::buildImportPage(QWidget *page)
{
    auto *l = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    m_fileList = named(new QListWidget, "importFileList");
    left->addWidget(m_fileList, 1);
    auto *folderRow = new QHBoxLayout;
    auto *choose = button("chooseFolderButton", QStringLiteral("..."));
    auto *refresh = button("refreshButton", QStringLiteral("refresh"));
    folderRow->addWidget(choose);
    folderRow->addWidget(refresh);
    left->addLayout(folderRow);
    l->addLayout(left, 1);

    auto *opts = new QGridLayout;
    m_offset = named(new QLineEdit(QStringLiteral("0")), "bookOffsetEdit");
    opts->addWidget(new QLabel(QStringLiteral("+ or - book #")), 0, 0);
    opts->addWidget(m_offset, 0, 1);
    m_cbOrgText = checkBox("CB_OrgTxtCheck", QStringLiteral("Org.Text Check"), true);
    m_cbReportEmpty = checkBox("CB_reportempty", QStringLiteral("report if 'empty'"), true);
    m_cbQy = checkBox("qyConversionBox", QStringLiteral("q<->y conv."));
    m_cbXc = checkBox("xcConversionBox", QStringLiteral("x<->c"));
    m_cbEndV = checkBox("endVerseBox", QStringLiteral("end v->s"));
    m_cbSsw1 = checkBox("CB_ssw1", QStringLiteral("Skip split word 1"));
    m_cbSsw2 = checkBox("CB_ssw2", QStringLiteral("Skip split word 2"));
    m_cbNextWord = checkBox("CB_nextword", QStringLiteral("Next import if word not exist"));
    m_cbOldTags = checkBox("cb_OldTags", QStringLiteral("<old> Tags"));
    int row = 1;
    for (QCheckBox *c : {m_cbOrgText, m_cbReportEmpty, m_cbQy, m_cbXc, m_cbEndV, m_cbSsw1, m_cbSsw2,
                         m_cbNextWord, m_cbOldTags})
        opts->addWidget(c, row++, 0, 1, 2);
    l->addLayout(opts);

    auto *buttons = new QVBoxLayout;
    auto *bImport = button("btn_Import", QStringLiteral("Import"));
    auto *bInit = button("btn_Import_Init", QStringLiteral("init"));
    auto *bUse = button("btn_Import_use", QStringLiteral("&use"));
    auto *bStop = button("btn_Import_stop", QStringLiteral("stop"));
    auto *bBreak = button("breakButton", QStringLiteral("Break"));
    auto *bSort = button("btn_SortSubLists", QStringLiteral("Sort sublists"));
    for (QPushButton *b : {bImport, bInit, bUse, bStop, bBreak, bSort})
        buttons->addWidget(b);
    m_progressBook = named(new QLabel, "LabelBook");
    m_progressChapter = named(new QLabel, "LabelChapter");
    m_progressVerse = named(new QLabel, "LabelVerse");
    m_progressWord = named(new QLabel, "LabelWord");
    for (QLabel *lb : {m_progressBook, m_progressChapter, m_progressVerse, m_progressWord})
        buttons->addWidget(lb);
    buttons->addStretch();
    l->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), m_importFolder);
        if (!dir.isEmpty())
            setImportFolder(dir);
    });
    connect(refresh, &QPushButton::clicked, this, &TFrmExImport::refreshFileList);
    connect(bImport, &QPushButton::clicked, this, &TFrmExImport::importRun);
    connect(bInit, &QPushButton::clicked, this, [this] { importInit(); });
    connect(bUse, &QPushButton::clicked, this, &TFrmExImport::importUse);
    connect(bStop, &QPushButton::clicked, this, &TFrmExImport::importStop);
    // Only a press with the mouse breaks; a key held down on the form does not.
    connect(bBreak, &QPushButton::clicked, this, [this] { m_break = true; });
    connect(bSort, &QPushButton::clicked, this, &TFrmExImport::sortSublists);
}

void TFrmExImport::openPage(int page)
{
    m_pages->setCurrentIndex(qBound(0, page, 3));
    // Wide enough for the range boxes to show their passages.
    for (TRangePanel *panel : {m_range1, m_range2})
        panel->setMinimumWidth(
            qMax(panel->minimumWidth(),
                 fontMetrics().horizontalAdvance(QStringLiteral("Start  Rev 22 : 21  ")) + 40));
    resize(size().expandedTo(sizeHint()));
    show();
    raise();
}

void TFrmExImport::setSublinearList(const QList<QPair<QString, bool>> &rows)
{
    m_lbInterlinear->clear();
    for (const auto &r : rows) {
        auto *item = new QListWidgetItem(r.first);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(r.second ? Qt::Checked : Qt::Unchecked);
        m_lbInterlinear->addItem(item);
    }
    updateEnabling();
}

void TFrmExImport::setSources(const QList<TtrnNote> &sources)
{
    m_sources = sources;
    for (QListWidget *lb : {m_lbSource1, m_lbSource2}) {
        lb->clear();
        for (const TtrnNote &s : sources)
            lb->addItem(s.sourceName().isEmpty() ? QStringLiteral("---------")
                                                 : kindPrefix(s.kind()) + s.sourceName());
    }
    updateEnabling();
}

void TFrmExImport::setSearchResults(const QList<TExportResultVerse> &verses)
{
    m_results = verses;
    updateEnabling();
}

void TFrmExImport::setImportFolder(const QString &folder)
{
    m_importFolder = folder;
    refreshFileList();
}

void TFrmExImport::refreshFileList()
{
    m_fileList->clear();
    if (m_importFolder.isEmpty())
        return;
    m_fileList->addItems(
        QDir(m_importFolder).entryList({QStringLiteral("*.exp")}, QDir::Files, QDir::Name));
}

void TFrmExImport::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

void TFrmExImport::report(const QString &line)
{
    appendPlain(line);
}

void TFrmExImport::appendPlain(const QString &line)
{
    // Inserted as text: HTML output must show its tags, not be rendered.
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_output->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(line, QTextCharFormat());
}

bool TFrmExImport::rangeValid(const TRangePanel *panel) const
{
    const TPassageRef a = panel->startPassage();
    const TPassageRef b = panel->endPassage();
    if (a.Bks.isEmpty() || b.Bks.isEmpty())
        return false;
    // A copy, so that checking a range leaves the main text's current book alone.
    TCalcpos table = m_lin.Calcpos();
    return !table.Later(a, b);
}

const TtrnNote *TFrmExImport::source(const QListWidget *list) const
{
    const int row = list->currentRow();
    if (row < 0 || row >= m_sources.size() || m_sources[row].sourceName().isEmpty())
        return nullptr;
    return &m_sources[row];
}

void TFrmExImport::updateEnabling()
{
    const bool v1 = rangeValid(m_range1);
    const bool v2 = rangeValid(m_range2);
    m_range1->setRangeValid(v1);
    m_range2->setRangeValid(v2);
    const bool idle = !m_work || !m_work->running();
    for (QWidget *w : std::as_const(m_commands))
        w->setEnabled(idle);
    m_btnExportText->setEnabled(idle && m_lbInterlinear->currentRow() >= 0 && v1);
    m_btnRange->setEnabled(idle && source(m_lbSource1) && v2);
    m_btnResults->setEnabled(idle && source(m_lbSource2) != nullptr);
    if (m_btnCancel)
        m_btnCancel->setEnabled(!idle || (m_importer && m_importer->isOpen()));
}

void TFrmExImport::exportInterlinear()
{
    QList<int> slots;
    for (int row = 1; row < m_lbInterlinear->count(); ++row)
        if (m_lbInterlinear->item(row)->checkState() == Qt::Checked)
            slots << row;
    InterlinearExporter ex(m_lin, m_messages);
    ex.exportHyphen = m_cbHyphen->isChecked();
    ex.switches = switches;
    QStringList lines;
    Q_EMIT exportModeChanged(true);
    m_work->begin();
    ex.Export(m_programDir, m_range1->startPassage(), m_range1->endPassage(), slots, &lines,
              &m_work->control());
    m_work->end();
    Q_EMIT exportModeChanged(false);
    for (const QString &l : std::as_const(lines))
        report(l);
}

TextFormat TFrmExImport::textFormat() const
{
    return TextFormat(checkedIndex(m_format1));
}

QString TFrmExImport::convertText(const QString &text, TextFormat format) const
{
    switch (format) {
    case TextFormat::Html:
        return Twtext::ExportTags(text);
    case TextFormat::ZepHtml:
        return Twtext::RendererTags(text);
    case TextFormat::Rich:
        break;
    }
    return text;
}

// A cursor at the start of a new last line of the output.
QTextCursor TFrmExImport::newOutputLine()
{
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_output->document()->isEmpty())
        cursor.insertBlock();
    return cursor;
}

void TFrmExImport::appendRich(const QString &prefix, const QString &text)
{
    QTextCursor cursor = newOutputLine();
    QTextCharFormat f;
    f.setFont(exportFont);
    f.setForeground(QColor(int(exportColour & 0xFF), int((exportColour >> 8) & 0xFF),
                           int((exportColour >> 16) & 0xFF)));
    cursor.insertText(prefix, f);
    Twtext w(*m_render);
    w.ToRichEdit(text, cursor);
}

void TFrmExImport::appendRichLine(const QString &line)
{
    QTextCursor cursor = newOutputLine();
    QTextCharFormat f;
    f.setFont(exportFont);
    cursor.insertText(line, f);
}

void TFrmExImport::exportRange()
{
    const TtrnNote *src = source(m_lbSource1);
    if (!src || !rangeValid(m_range2))
        return;
    const TextFormat format = textFormat();
    m_output->clear();
    m_richOutput = format == TextFormat::Rich;
    TtrnNote reader = *src;
    const TPassageRef end = m_range2->endPassage();
    reader.startAtPassage(m_range2->startPassage());
    TCalcpos table = m_lin.Calcpos();
    // A notes source is read at each verse of the main text in the range.
    const bool notes = reader.kind() != TtrnNote::Translation;
    const QList<TPassageRef> verses =
        notes ? mainTextVerses(m_lin, m_range2->startPassage(), end, kMaxVersesPerExport)
              : QList<TPassageRef>();
    qsizetype nextVerse = 0;
    const auto readNext = [&](TCellVsItem &out) {
        if (!notes)
            return reader.readNext(out);
        if (nextVerse >= verses.size())
            return false;
        const TPassageRef &p = verses[nextVerse++];
        if (!reader.readNoteAt(p, out))
            out = TCellVsItem{};
        out.passage = p;
        out.verse = p.Verse;
        return true;
    };
    TCellVsItem item;
    // Progress by the place in the main text between the range's ends.
    const qint32 firstPlace = PositionOf(table, m_lin, m_range2->startPassage());
    const qint32 span = qMax<qint32>(1, PositionOf(table, m_lin, end) - firstPlace);
    m_work->begin();
    for (int n = 0; n < kMaxVersesPerExport && readNext(item); ++n) {
        if (table.Later(item.passage, end))
            break;
        const qint32 place = PositionOf(table, m_lin, item.passage);
        if (!m_work->control().step(place < firstPlace ? 0
                                                       : int((place - firstPlace) * 100LL / span)))
            break;
        if (item.content.isEmpty() && !m_cbEmptyVerse->isChecked())
            continue;
        const QString prefix =
            versePrefix(item.passage.Bka, item.passage.Chapter, item.verse, m_cbBook->isChecked(),
                        m_cbChapter->isChecked(), m_cbVerse->isChecked());
        if (format == TextFormat::Rich) {
            appendRich(prefix, item.displayText());
            appendRichLine(QString());
        } else {
            const QString text = convertText(item.displayText(), format);
            appendPlain(format == TextFormat::Html
                            ? htmlLine(prefix + text, m_cbPointNewLine->isChecked())
                            : prefix + text);
        }
    }
    finishTextExport();
}

void TFrmExImport::finishTextExport()
{
    const bool cancelled = m_work->cancelled();
    m_work->end();
    if (cancelled) {
        // Half a text is no export: nothing is left to be saved by mistake.
        m_output->clear();
        m_richOutput = false;
        report(QStringLiteral("Export cancelled."));
    }
}

void TFrmExImport::exportSearchResults()
{
    const TtrnNote *src = source(m_lbSource2);
    if (!src || m_results.isEmpty())
        return;
    const bool html = checkedIndex(m_format2) == 1;
    const int refFormat = checkedIndex(m_refFormat);
    m_output->clear();
    m_richOutput = !html;
    QList<TPassageRef> done;
    int n = 0;
    const int total = int(m_results.size());
    m_work->begin();
    for (const TExportResultVerse &v : std::as_const(m_results)) {
        if (!m_work->control().step(n * 100 / qMax(1, total)))
            break;
        bool seen = false;
        for (const TPassageRef &d : std::as_const(done))
            seen = seen || samePlace(d, v.passage);
        if (seen)
            continue;
        done << v.passage;
        TtrnNote reader = *src;
        reader.startAtPassage(v.passage);
        TCellVsItem item;
        QString text; // a note's text is Unicode, a translation's single bytes
        const bool read = reader.kind() == TtrnNote::Translation
                              ? reader.readNext(item) &&
                                    item.passage.Chapter == v.passage.Chapter &&
                                    item.verse == v.passage.Verse
                              : reader.readNoteAt(v.passage, item);
        if (read)
            text = html ? Twtext::ExportTags(item.displayText()) : item.displayText();
        QString abbr = v.passage.Bka;
        if (abbr.isEmpty())
            abbr = v.passage.Bks;
        const QString ref = resultReference(abbr, v.passage.Chapter, v.passage.Verse, v.hits);
        if (html) {
            const QString line = refFormat == 0   ? ref
                                 : refFormat == 1 ? ref + text
                                                  : ref + QStringLiteral("<br>") + text;
            appendPlain(htmlLine(line, m_cbPointNewLine->isChecked()));
        } else {
            if (refFormat == 0) {
                appendRichLine(ref);
            } else if (refFormat == 1) {
                appendRich(ref, text);
            } else {
                appendRichLine(ref);
                appendRichLine(QString());
                appendRich(QString(), text);
            }
            appendRichLine(QString());
        }
        ++n;
    }
    finishTextExport();
}

bool TFrmExImport::saveOutput(const QString &path)
{
    QByteArray bytes;
    if (m_richOutput) {
        QList<RtfParagraph> paragraphs;
        for (QTextBlock b = m_output->document()->begin(); b.isValid(); b = b.next()) {
            RtfParagraph para;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (!frag.isValid())
                    continue;
                const QTextCharFormat f = frag.charFormat();
                para.append({frag.text(), f.fontWeight() >= QFont::Bold, f.fontItalic(),
                             f.fontUnderline(),
                             f.verticalAlignment() == QTextCharFormat::AlignSuperScript});
            }
            paragraphs.append(para);
        }
        bytes = rtfDocument(paragraphs, exportFont.family(),
                            exportFont.pointSize() > 0 ? exportFont.pointSize() : 12, exportColour);
    } else {
        bytes = htmlDocument(m_output->toPlainText().split(u'\n'));
    }
    QString error;
    if (!writeFileAtomically(path, bytes, &error)) {
        m_messages.error(QStringLiteral("Write Error ") + path);
        return false;
    }
    return true;
}

TImportOptions TFrmExImport::importOptions() const
{
    TImportOptions o;
    o.bookOffset = m_offset->text();
    o.orgTextCheck = m_cbOrgText->isChecked();
    o.reportEmpty = m_cbReportEmpty->isChecked();
    o.qyConv = m_cbQy->isChecked();
    o.xcConv = m_cbXc->isChecked();
    o.endVtoS = m_cbEndV->isChecked();
    o.skipSplit1 = m_cbSsw1->isChecked();
    o.skipSplit2 = m_cbSsw2->isChecked();
    o.nextIfNoWord = m_cbNextWord->isChecked();
    o.oldTags = m_cbOldTags->isChecked();
    return o;
}

QString TFrmExImport::selectedImportFile() const
{
    const QListWidgetItem *item = m_fileList->currentItem();
    if (!item && m_fileList->count() > 0)
        item = m_fileList->item(0);
    return item ? QDir(m_importFolder).filePath(item->text()) : QString();
}

bool TFrmExImport::importInit()
{
    const QString file = selectedImportFile();
    if (file.isEmpty())
        return false;
    if (m_importer && m_importer->isOpen())
        importStop();
    m_importer = std::make_unique<SublinearImporter>(m_lin, m_editor, m_messages);
    m_importer->options = importOptions();
    // A sublinear's own export goes back into it, not over another sublinear.
    m_importer->slot = importTargetSlot(m_lin, QFileInfo(file).fileName());
    m_importer->switches = switches;
    m_importer->reportLine = [this](const QString &l) { report(l); };
    m_output->clear();
    if (!m_importer->Init(file))
        return false;
    if (m_importer->slot < m_lin.Wl.count)
        report(QStringLiteral("Sublinear : ") +
               exportFileName(m_lin.Wl.slot(m_importer->slot).fileName).chopped(4));
    Q_EMIT exportModeChanged(true);
    updateEnabling();
    return true;
}

void TFrmExImport::importUse()
{
    if (!m_importer || !m_importer->isOpen()) {
        report(QStringLiteral("Input file : ") + QFileInfo(selectedImportFile()).fileName());
        report(QStringLiteral("importing..."));
        if (!importInit())
            return;
    }
    const bool more = m_importer->ProcessLine();
    const TImportPos p = m_importer->currentPosition();
    m_progressBook->setText(QString::number(p.book));
    m_progressChapter->setText(QString::number(p.chapter));
    m_progressVerse->setText(QString::number(p.verse));
    m_progressWord->setText(QString::number(p.cell));
    if (!more)
        importStop();
}

void TFrmExImport::importStop()
{
    if (!m_importer || !m_importer->isOpen())
        return;
    m_importer->Stop(m_break);
    m_break = false;
    Q_EMIT exportModeChanged(false);
    updateEnabling();
}

void TFrmExImport::importRun()
{
    const QString file = selectedImportFile();
    if (file.isEmpty())
        return;
    report(QStringLiteral("Input file : ") + QFileInfo(file).fileName());
    report(QStringLiteral("importing..."));
    if (!importInit())
        return;
    m_break = false;
    int n = 0;
    m_work->begin();
    const int lines = qMax(1, m_importer->lineCount());
    while (!m_break && m_importer->isOpen() && m_importer->ProcessLine()) {
        if (++n % 20 == 0) {
            const TImportPos p = m_importer->currentPosition();
            m_progressBook->setText(QString::number(p.book));
            m_progressChapter->setText(QString::number(p.chapter));
            m_progressVerse->setText(QString::number(p.verse));
            m_progressWord->setText(QString::number(p.cell));
        }
        // Cancel ends the import before its save; nothing of it is applied.
        if (!m_work->control().step(m_importer->linesRead() * 100 / lines))
            break;
    }
    const bool cancelled = m_work->cancelled();
    m_work->end();
    if (cancelled)
        importCancel();
    else
        importStop();
}

void TFrmExImport::importCancel()
{
    if (!m_importer || !m_importer->isOpen())
        return;
    m_importer->Cancel();
    m_break = false;
    Q_EMIT exportModeChanged(false);
    updateEnabling();
}

void TFrmExImport::sortSublists()
{
    for (const char *l : {"Do not interrupt Sort sublist.", "If you do, you have to",
                          "import all over again.", "", "Begin"})
        report(QString::fromLatin1(l));
    const int slot = 1;
    if (slot >= m_lin.Wl.count) {
        report(QStringLiteral("End."));
        return;
    }
    const qint32 last = qint32(m_lin.Entries[0].size()) - 1;
    report(QString::number(last + 1));
    const bool wasBatch = m_lin.BatchMode;
    m_lin.BatchMode = true;
    const WordEntryList &entries = m_lin.Entries[size_t(slot)];
    for (qint32 k = 2; k <= last; ++k) {
        if (k < entries.size() && (entries.flags(k) & 0x20) && sortSublist)
            sortSublist(slot, k);
        if (k % 100 == 0) {
            report(QString::number(k));
            QCoreApplication::processEvents();
        }
    }
    m_lin.BatchMode = wasBatch;
    m_editor.saveSublinear(slot);
    report(QStringLiteral("End."));
    report(QStringLiteral("OK."));
}

} // namespace zep
