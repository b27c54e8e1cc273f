#include "tools/ui/frmcountrange.h"

#include "app/settings.h"
#include "core/messages.h"
#include "navigation/ui/rangepanel.h"
#include "textdb/fileutil.h"
#include "textdb/intlin.h"
#include "textdb/selectorfile.h"
#include "textdb/sublinearedit.h"
#include "tools/ui/frmedit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <exception>

namespace zep {

namespace {

constexpr int kCountRangeFormPlace = FormCountRange;
constexpr quint8 kHasAlternatives = 0x20;

bool holdsPassage(const TPassageRef &p)
{
    return !p.Bks.isEmpty() && p.Chapter > 0;
}

} // namespace

TFrmCountRange::TFrmCountRange(TintLin &lin, SublinearEditor &editor, TfrmEdit &editForm,
                               TSettings &settings, MessageSink &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_lin(lin), m_ed(editor),
      m_editForm(editForm), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmCountRange"));
    setWindowTitle(QStringLiteral("Count-Range"));
    m_range = new TRangePanel(this);
    m_range->setObjectName(QStringLiteral("updateRange"));
    m_range->setTitle(QStringLiteral("Update Range"));
    m_white = new QPushButton(QStringLiteral("Make White"), this);
    m_white->setObjectName(QStringLiteral("BtnResetNEF"));
    m_gray = new QPushButton(QStringLiteral("Make Gray (force)"), this);
    m_gray->setObjectName(QStringLiteral("BtnSetNEF"));
    m_sort = new QPushButton(QStringLiteral("Sort SubList"), this);
    m_sort->setObjectName(QStringLiteral("BtnSortSubList"));
    m_log = new QTextEdit(this);
    m_log->setObjectName(QStringLiteral("messageLog"));
    m_log->setReadOnly(true);
    m_totalLabel = new QLabel(this);
    m_totalLabel->setObjectName(QStringLiteral("totalLabel"));
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_totalLabel->hide();
    m_progressLabel->hide();

    auto *lay = new QGridLayout(this);
    lay->addWidget(m_range, 0, 0, 1, 3);
    lay->addWidget(m_white, 1, 0);
    lay->addWidget(m_gray, 1, 1);
    lay->addWidget(m_sort, 1, 2);
    lay->addWidget(m_log, 2, 0, 1, 3);
    lay->addWidget(m_totalLabel, 3, 0);
    lay->addWidget(m_progressLabel, 3, 1);

    connect(m_range, &TRangePanel::OnTestValid, this,
            [this] { m_range->setRangeValid(rangeValid()); });
    connect(m_white, &QPushButton::clicked, this, [this] { markRange(false); });
    connect(m_gray, &QPushButton::clicked, this, [this] { markRange(true); });
    connect(m_sort, &QPushButton::clicked, this, [this] { sortSubLists(); });

    const FormPlace &fp = settings.forms[kCountRangeFormPlace];
    if (fp.width > 0 && fp.height > 0)
        setGeometry(fp.left, fp.top, fp.width, fp.height);
    else
        resize(420, 320);
}

void TFrmCountRange::setCell(int sublinear, qint32 code, quint8 selector)
{
    m_sublinear = sublinear;
    m_code = code;
    m_selector = selector;
}

bool TFrmCountRange::rangeValid() const
{
    const TPassageRef a = m_range->startPassage();
    const TPassageRef b = m_range->endPassage();
    if (!holdsPassage(a) || !holdsPassage(b))
        return false;
    if (a.Bnr != b.Bnr)
        return b.Bnr > a.Bnr;
    if (a.Chapter != b.Chapter)
        return b.Chapter > a.Chapter;
    return b.Verse >= a.Verse;
}

bool TFrmCountRange::markRange(bool nonEntry)
{
    if (!rangeValid())
        return false;
    const qint32 from = PositionOf(m_lin.Calcpos(), m_lin, m_range->startPassage());
    qint32 to = PositionOf(m_lin.Calcpos(), m_lin, m_range->endPassage());
    if (from < 0 || to < from)
        return false;
    // To the last place before the next verse marker.
    const qint32 last = m_lin.Gs.lastPosition();
    ++to;
    while (to <= last && !isVerseMarker(m_lin.Gs.at(to)))
        ++to;
    m_ed.SetSelectorRange(m_sublinear, from, to - 1, nonEntry);
    // Kept on disk at once, like every other edit.
    const bool saved = m_lin.BatchMode || m_ed.saveSublinear(m_sublinear);
    Q_EMIT showCompleteFields();
    return saved;
}

void TFrmCountRange::addLine(const QString &line)
{
    m_log->append(line);
}

bool TFrmCountRange::sortSubLists()
{
    const int s = m_sublinear;
    if (s < 1 || s >= kMaxWordLists || s >= m_lin.Wl.count)
        return false;
    const QString name = m_lin.Wl.slot(s).fileName;
    const QString selectors = m_lin.DataDir + selectorFileName(name);
    const QString backup = m_lin.DataDir + name + QStringLiteral("xTmp");
    if (!CopyFileOrReport(selectors, backup, m_messages))
        return false;
    addLine(QStringLiteral("Do not interrupt Sort sublist."));
    addLine(QStringLiteral("But if it happens anyway the file:"));
    addLine(selectorFileName(name));
    addLine(QStringLiteral("must be restored by copying the ") + name + QStringLiteral("xTmp"));
    addLine(QStringLiteral("file to ") + name + QStringLiteral("x"));

    const bool wasSilent = m_editForm.silent;
    m_lin.BatchMode = true;
    m_editForm.silent = true;
    const qint32 n = qint32(m_lin.Entries[0].size());
    m_totalLabel->setText(QString::number(n));
    m_totalLabel->show();
    m_progressLabel->show();
    bool ok = true;
    try {
        const WordEntryList &entries = m_lin.Entries[size_t(s)];
        qint32 shown = 0;
        for (qint32 e = 2; e <= n - 1; ++e) {
            if (e < entries.size() && (entries.flags(e) & kHasAlternatives))
                m_editForm.SortEntrySublist(s, e);
            if (e - shown >= 100) {
                shown = e;
                m_progressLabel->setText(QString::number(e));
            }
        }
    } catch (const std::exception &) {
        ok = false;
    }
    m_lin.BatchMode = false;
    m_editForm.silent = wasSilent;
    m_editForm.hide();
    if (ok) {
        m_ed.resetSaved();
        ok = m_ed.saveSublinear(s);
    }
    if (ok) {
        addLine(QStringLiteral("End."));
        addLine(QStringLiteral("OK."));
        DeleteFileOrReport(backup, m_messages);
    } else {
        // The copy stays for the user to restore from.
        addLine(QStringLiteral("Error!"));
    }
    m_totalLabel->hide();
    m_progressLabel->hide();
    return ok;
}

} // namespace zep
