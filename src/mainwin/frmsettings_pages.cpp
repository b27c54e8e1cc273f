// The fonts, colours and notes pages of the settings dialog.

#include "app/appcontext.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "mainwin/frmsettings.h"
#include "textdb/colours.h"
#include "textdb/intlin.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zep {

namespace {

const QString kExample = QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLlMmNn");

QColor toQColor(qint32 colour)
{
    const quint32 rgb = ColourToRGB(colour);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

qint32 fromQColor(const QColor &c)
{
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

QTableWidgetItem *cell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    item->setFlags(flags);
    return item;
}

QString upToFirstDot(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString withSlash(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

// --- Fonts page ----------------------------------------------------------------------------

void TfrmSettings::buildFontsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    fontLayoutTabs = new QTabBar(page);
    fontLayoutTabs->setObjectName(QStringLiteral("fontLayoutTabs"));
    fontLayoutTabs->addTab(QStringLiteral("Screen"));
    fontLayoutTabs->addTab(QStringLiteral("Print preset A"));
    fontLayoutTabs->addTab(QStringLiteral("Print preset B"));
    layout->addWidget(fontLayoutTabs);

    fontGrid = new QTableWidget(0, 6, page);
    fontGrid->setObjectName(QStringLiteral("fontGrid"));
    fontGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Text "), QStringLiteral("font name"), QStringLiteral("font height"),
         QStringLiteral("font example"), QStringLiteral("UpSpc"), QStringLiteral("DwnSpc")});
    const int widths[] = {120, 129, 54, 115, 49, 43};
    for (int c = 0; c < 6; ++c)
        fontGrid->setColumnWidth(c, widths[c]);
    fontGrid->verticalHeader()->hide();
    fontGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #EAEAEA; }"));
    layout->addWidget(fontGrid, 1);

    spacingGrid = new QTableWidget(4, 2, page);
    spacingGrid->setObjectName(QStringLiteral("spacingGrid"));
    spacingGrid->horizontalHeader()->hide();
    spacingGrid->verticalHeader()->hide();
    spacingGrid->setColumnWidth(0, 140);
    spacingGrid->verticalHeader()->setDefaultSectionSize(22);
    spacingGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    spacingGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    spacingGrid->setFixedSize(140 + 80 + 2 * spacingGrid->frameWidth(),
                              4 * 22 + 2 * spacingGrid->frameWidth());
    layout->addWidget(spacingGrid);

    resetFontsButton = new QPushButton(QStringLiteral("Reset fonts"), page);
    resetFontsButton->setObjectName(QStringLiteral("resetFontsButton"));
    resetFontsButton->setToolTip(QStringLiteral("Reset font settings to default"));
    layout->addWidget(resetFontsButton, 0, Qt::AlignLeft);

    connect(fontLayoutTabs, &QTabBar::currentChanged, this, &TfrmSettings::setLayoutKind);
    connect(fontGrid, &QTableWidget::cellClicked, this, &TfrmSettings::fontCellClicked);
    connect(fontGrid, &QTableWidget::cellChanged, this, &TfrmSettings::fontItemChanged);
    connect(spacingGrid, &QTableWidget::cellChanged, this,
            [this](int row, int) { spacingItemChanged(row); });
    connect(resetFontsButton, &QPushButton::clicked, this, &TfrmSettings::resetFonts);

    pages->addTab(page, QStringLiteral("Fonts"));
}

void TfrmSettings::setLayoutKind(int kind)
{
    if (kind < 0 || kind >= kLayoutKinds)
        return;
    m_kind = kind;
    if (fontLayoutTabs->currentIndex() != kind)
        fontLayoutTabs->setCurrentIndex(kind);
    refreshFonts();
}

void TfrmSettings::refreshFonts()
{
    if (!fontGrid)
        return;
    const bool filling = m_filling;
    m_filling = true;
    const int k = m_kind;
    const int lines = qBound(1, int(m_wl.count), kMaxWordLists);
    fontGrid->setRowCount(lines + 2);
    const QColor grey(0xEA, 0xEA, 0xEA);
    const QString dir =
        m_app.IntLin ? m_app.IntLin->InterlinearDir + m_mainText + QLatin1Char('/') : QString();

    auto example = [&](int row, const QString &text, const QString &family, qint32 height,
                       qint32 colour, bool rtl) {
        QTableWidgetItem *item = cell(text);
        QFont f(family);
        // Printer heights are far larger than a grid row; they are shown at screen size.
        f.setPixelSize(qBound(6, int(std::abs(height)), 24));
        item->setFont(f);
        item->setForeground(toQColor(colour));
        item->setTextAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        fontGrid->setItem(row, 3, item);
    };

    for (int i = 0; i < lines; ++i) {
        const Tsubl &s = m_wl.slot(i);
        const TSublFont &f = s.fonts[size_t(k)];
        const QString name = i == 0 ? m_mainText : upToFirstDot(s.fileName);
        QTableWidgetItem *title = cell(QStringLiteral("int  ") + name);
        title->setBackground(grey);
        fontGrid->setItem(i, 0, title);
        fontGrid->setItem(i, 1, cell(f.name));
        fontGrid->setItem(i, 2, cell(QString::number(fontSizeForHeight(f.height, m_ppi))));
        // The sample goes through the line's character map, as the display draws it.
        QString text = s.desS.isEmpty() ? kExample : s.desS;
        QByteArray file;
        Tsubl scratch;
        TCharMapList map;
        if (!dir.isEmpty() && readWholeFile(dir + s.fileName, file) &&
            parseWordListHeaderChunks(file, scratch, map) < 4 && !map.isIdentity()) {
            QString mapped;
            for (const QChar c : text)
                mapped += c.unicode() < 256 ? QChar(map.drawn(c.unicode())) : c;
            text = mapped;
        }
        example(i, text, f.name, f.height, f.colour, s.rtl);
        fontGrid->setItem(i, 4, cell(QString::number(f.dyH), true));
        fontGrid->setItem(i, 5, cell(QString::number(f.dyL), true));
    }
    const PaneFont *panes[2] = {&m_edit.edited.tranFonts[size_t(k)],
                                &m_edit.edited.noteFonts[size_t(k)]};
    const QString paneTitles[2] = {QStringLiteral("tn  Translation"), QStringLiteral("tn  Notes")};
    for (int p = 0; p < 2; ++p) {
        const int row = lines + p;
        QTableWidgetItem *title = cell(paneTitles[p]);
        title->setBackground(grey);
        fontGrid->setItem(row, 0, title);
        fontGrid->setItem(row, 1, cell(panes[p]->name));
        fontGrid->setItem(row, 2,
                          cell(QString::number(fontSizeForHeight(panes[p]->height, m_ppi))));
        example(row, kExample, panes[p]->name, panes[p]->height, panes[p]->colour, false);
        fontGrid->setItem(row, 4, cell(QString::number(panes[p]->lineSpace), true));
        fontGrid->setItem(row, 5, cell(QString()));
    }

    const TWlSpacing &sp = m_wl.spacing[size_t(k)];
    const QString labels[4] = {QStringLiteral("Int Top VSpace"),
                               QStringLiteral("int Bottom VSpace"),
                               QStringLiteral("int Vs# Height"), QStringLiteral("int Space Width")};
    const qint32 values[4] = {sp.spaceBefore, sp.spaceAfter, sp.lineSpacing, sp.wordSpacing};
    for (int r = 0; r < 4; ++r) {
        QTableWidgetItem *title = cell(labels[r]);
        title->setBackground(grey);
        spacingGrid->setItem(r, 0, title);
        spacingGrid->setItem(r, 1, cell(QString::number(values[r]), true));
    }
    m_filling = filling;
}

void TfrmSettings::fontItemChanged(int row, int column)
{
    if (m_filling || (column != 4 && column != 5))
        return;
    QTableWidgetItem *item = fontGrid->item(row, column);
    if (!item)
        return;
    bool ok = false;
    const qint32 value = item->text().trimmed().toInt(&ok);
    const int lines = qBound(1, int(m_wl.count), kMaxWordLists);
    const size_t k = size_t(m_kind);
    if (!ok) {
        refreshFonts(); // the stored value comes back
        return;
    }
    if (row < lines) {
        TSublFont &f = m_wl.slot(row).fonts[k];
        (column == 4 ? f.dyH : f.dyL) = value;
    } else if (row == lines && column == 4) {
        m_edit.edited.tranFonts[k].lineSpace = value;
    } else if (row == lines + 1 && column == 4) {
        m_edit.edited.noteFonts[k].lineSpace = value;
    }
}

void TfrmSettings::spacingItemChanged(int row)
{
    if (m_filling)
        return;
    QTableWidgetItem *item = spacingGrid->item(row, 1);
    bool ok = false;
    const qint32 value = item ? item->text().trimmed().toInt(&ok) : 0;
    if (!ok) {
        refreshFonts();
        return;
    }
    TWlSpacing &sp = m_wl.spacing[size_t(m_kind)];
    qint32 *fields[4] = {&sp.spaceBefore, &sp.spaceAfter, &sp.lineSpacing, &sp.wordSpacing};
    if (row >= 0 && row < 4)
        *fields[row] = value;
}

void TfrmSettings::fontCellClicked(int row, int column)
{
    if (column > 3 || row < 0 || row >= fontGrid->rowCount())
        return;
    const int lines = qBound(1, int(m_wl.count), kMaxWordLists);
    const size_t k = size_t(m_kind);
    QString family;
    qint32 height = 0;
    qint32 colour = 0;
    if (row < lines) {
        const TSublFont &f = m_wl.slot(row).fonts[k];
        family = f.name;
        height = f.height;
        colour = f.colour;
    } else {
        const PaneFont &f = row == lines ? m_edit.edited.tranFonts[k] : m_edit.edited.noteFonts[k];
        family = f.name;
        height = f.height;
        colour = f.colour;
    }
    QFont initial(family);
    initial.setPointSize(qMax(1, fontSizeForHeight(height, m_ppi)));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this);
    if (!ok)
        return;
    const QColor c = QColorDialog::getColor(toQColor(colour), this);
    setRowFont(row, chosen.family(), chosen.pointSize(), c.isValid() ? fromQColor(c) : colour);
}

void TfrmSettings::setRowFont(int row, const QString &family, int pointSize, qint32 colour)
{
    const int lines = qBound(1, int(m_wl.count), kMaxWordLists);
    const size_t k = size_t(m_kind);
    const qint32 height = fontHeightForSize(pointSize, m_ppi);
    if (row >= 0 && row < lines) {
        TSublFont &f = m_wl.slot(row).fonts[k];
        f.name = family;
        f.height = height;
        f.colour = colour;
    } else if (row == lines || row == lines + 1) {
        PaneFont &f = row == lines ? m_edit.edited.tranFonts[k] : m_edit.edited.noteFonts[k];
        f.name = family;
        f.height = height;
        f.colour = colour;
    } else {
        return;
    }
    refreshFonts();
}

void TfrmSettings::resetFonts()
{
    const IniFile ini = m_app.access().OpenPreset(m_edit.edited.presetName, true);
    const int lines = qBound(1, int(m_wl.count), kMaxWordLists);
    for (int i = 0; i < lines; ++i) {
        TWl defaults;
        TSettings::setSlotFontDefaults(defaults, i);
        Tsubl &s = m_wl.slot(i);
        s.fonts = defaults.slot(i).fonts;
        readSlotFontKeys(ini, s);
    }
    refreshFonts();
}

// --- Colors page ---------------------------------------------------------------------------

void TfrmSettings::buildColorsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    colourGrid = new QTableWidget(kColourCount, 3, page);
    colourGrid->setObjectName(QStringLiteral("colourGrid"));
    colourGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Object Name"), QStringLiteral("Color"), QStringLiteral("Default")});
    colourGrid->setColumnWidth(0, 300);
    colourGrid->setColumnWidth(1, 100);
    colourGrid->setColumnWidth(2, 50);
    colourGrid->verticalHeader()->hide();
    colourGrid->viewport()->setCursor(Qt::PointingHandCursor);
    colourGrid->viewport()->installEventFilter(this);
    layout->addWidget(colourGrid);
    connect(colourGrid, &QTableWidget::cellClicked, this, &TfrmSettings::colourCellClicked);
    pages->addTab(page, QStringLiteral("Colors"));
}

void TfrmSettings::refreshColours()
{
    const auto &table = colourTable();
    for (int i = 0; i < kColourCount; ++i) {
        colourGrid->setItem(i, 0, cell(QString::fromLatin1(table[size_t(i)].displayName)));
        QTableWidgetItem *edited = cell(QString());
        edited->setBackground(toQColor(m_edit.edited.colours[size_t(i)]));
        colourGrid->setItem(i, 1, edited);
        QTableWidgetItem *def = cell(QString());
        def->setBackground(toQColor(table[size_t(i)].defaultValue));
        colourGrid->setItem(i, 2, def);
    }
}

void TfrmSettings::colourCellClicked(int row, int column)
{
    if (row < 0 || row >= kColourCount)
        return;
    if (column == 1) {
        const QColor c = QColorDialog::getColor(toQColor(m_edit.edited.colours[size_t(row)]), this);
        if (c.isValid())
            setColour(row, fromQColor(c));
    } else if (column == 2) {
        restoreDefaultColour(row);
    }
}

void TfrmSettings::setColour(int index, qint32 colour)
{
    if (index < 0 || index >= kColourCount)
        return;
    m_edit.edited.colours[size_t(index)] = colour;
    refreshColours();
}

void TfrmSettings::restoreDefaultColour(int index)
{
    if (index < 0 || index >= kColourCount)
        return;
    setColour(index, colourTable()[size_t(index)].defaultValue);
}

// --- Comments/Notes page -------------------------------------------------------------------

void TfrmSettings::buildNotesPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    LBnotes = new QListWidget(page);
    LBnotes->setObjectName(QStringLiteral("LBnotes"));
    strongNotesList = new QListWidget(page);
    strongNotesList->setObjectName(QStringLiteral("strongNotesList"));
    left->addWidget(new QLabel(QStringLiteral("Verse-Notes"), page));
    left->addWidget(LBnotes);
    left->addWidget(new QLabel(QStringLiteral("Strong-Notes"), page));
    left->addWidget(strongNotesList);
    layout->addLayout(left, 1);

    auto *group = new QGroupBox(QStringLiteral("OnLineBible directory"), page);
    auto *g = new QVBoxLayout(group);
    LABELolbdir = new QLabel(group);
    LABELolbdir->setObjectName(QStringLiteral("LABELolbdir"));
    LABELolbdir->setWordWrap(true);
    auto *choose = new QPushButton(QStringLiteral("Select OLB directory"), group);
    choose->setObjectName(QStringLiteral("BtnSelectOlb"));
    g->addWidget(LABELolbdir);
    g->addWidget(choose);
    g->addStretch();
    layout->addWidget(group, 1);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Select OLB directory"),
            QFileInfo::exists(m_notesDir) ? m_notesDir : QString());
        if (!dir.isEmpty())
            setNotesDirectory(dir);
    });

    auto newNotes = [this](QListWidget *list, const QString &menuText, const QString &title,
                           const QString &extension) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [=, this](const QPoint &pos) {
            QMenu menu(this);
            QAction *add = menu.addAction(menuText);
            if (menu.exec(list->viewport()->mapToGlobal(pos)) != add)
                return;
            const QString name = askName(title, list->mapToGlobal(QPoint(-2, -2)));
            if (name.isEmpty())
                return;
            const QString dir = m_app.dirs().programDir + name + extension;
            if (!QDir().mkpath(dir))
                m_app.messages().warning(QStringLiteral("Cannot create directory"));
            refreshNotes();
            Q_EMIT notesDatabasesChanged();
        });
    };
    newNotes(LBnotes, QStringLiteral("&New Verse Note"), QStringLiteral("VerseNote"),
             QStringLiteral(".n"));
    newNotes(strongNotesList, QStringLiteral("&New Strong Note"), QStringLiteral("StrongNote"),
             QStringLiteral(".s"));

    pages->addTab(page, QStringLiteral("Comments/Notes"));
}

void TfrmSettings::refreshNotes()
{
    LABELolbdir->setText(m_notesDir);
    m_notes = scanNotesSources(m_app.dirs().programDir, m_notesDir);
    LBnotes->clear();
    for (const NotesSource &n : m_notes.verseNotes)
        LBnotes->addItem(n.name);
    strongNotesList->clear();
    for (const NotesSource &n : m_notes.strongNotes) {
        auto *item = new QListWidgetItem(n.name, strongNotesList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        bool checked = false;
        for (const QString &db : m_edit.strongNoteDbs)
            checked = checked || db.compare(n.name, Qt::CaseInsensitive) == 0;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmSettings::setNotesDirectory(const QString &dir)
{
    m_notesDir = withSlash(dir);
    refreshNotes();
}

} // namespace zep
