#include "mainwin/frmsettings.h"

#include "app/appcontext.h"
#include "app/editinfo.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace zep {

namespace {

const QString kNoPresets = QStringLiteral("No presets found!");
const QString kNoText = QStringLiteral("No interlinear text found!");

// A file of `dir` whose name matches `name` without regard to case.
bool fileExistsNoCase(const QString &dir, const QString &name)
{
    if (QFileInfo::exists(dir + name))
        return true;
    const QStringList files = QDir(dir).entryList(QDir::Files);
    for (const QString &f : files) {
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString upToFirstDot(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

qint32 fontHeightForSize(int pointSize, int pixelsPerInch)
{
    return -qint32(std::lround(double(pointSize) * pixelsPerInch / 72.0));
}

int fontSizeForHeight(qint32 height, int pixelsPerInch)
{
    if (pixelsPerInch <= 0)
        return 0;
    return int(std::lround(std::abs(double(height)) * 72.0 / pixelsPerInch));
}

QString illegalNameCharacters(const QString &name)
{
    QStringList found;
    for (const QChar c : name) {
        if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            found << QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
    }
    return found.join(QLatin1Char(','));
}

// --- TFrmInput -----------------------------------------------------------------------------

TFrmInput::TFrmInput(AppContext &app, QWidget *parent) : QDialog(parent), m_app(app)
{
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nameEdit);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(220, 40);
}

QString TFrmInput::text() const
{
    return nameEdit->text();
}

void TFrmInput::enterPressed()
{
    const QString name = nameEdit->text();
    if (name.isEmpty()) {
        reject();
        return;
    }
    const QString illegal = illegalNameCharacters(name);
    if (illegal.isEmpty()) {
        accept();
        return;
    }
    const MessageAnswer a =
        m_app.messages().show(MessageKind::Warning, QString(),
                              illegal + QStringLiteral(" are illegal characters, please change."),
                              MessageButtons::OkCancel);
    if (a == MessageAnswer::Cancel)
        reject();
}

void TFrmInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterPressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- TfrmSettings --------------------------------------------------------------------------

TfrmSettings::TfrmSettings(AppContext &app, QWidget *parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    if (m_app.Settings) {
        m_edit = *m_app.Settings;
        m_edit.Revert();
        m_notesDir = m_edit.notesDir;
        const FormPlace &p = m_app.Settings->forms[FormSettings];
        if (p.width > 0 && p.height > 0)
            setGeometry(p.left, p.top, p.width, p.height);
    }
    if (m_app.IntLin) {
        m_wl = m_app.IntLin->WlCommitted;
        m_mainText = m_app.IntLin->MainTextNameCommitted;
    }
    if (const QScreen *screen = QApplication::primaryScreen())
        m_ppi = int(std::lround(screen->logicalDotsPerInchY()));
    if (m_ppi <= 0)
        m_ppi = 96;

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    buildTextsPage();
    buildFontsPage();
    buildColorsPage();
    buildNotesPage();
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == PageFonts)
            refreshFonts();
    });

    BtnSettingsOK = new QPushButton(QStringLiteral("OK"), this);
    BtnSettingsOK->setObjectName(QStringLiteral("BtnSettingsOK"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(BtnSettingsOK, &QPushButton::clicked, this, [this] { BtnSettingsOKClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSettingsOK);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    layout->setContentsMargins(6, 6, 6, 5);

    m_filling = true;
    for (const QString &t : originalTexts())
        LBorgtexts->addItem(t);
    m_filling = false;
    if (!m_mainText.isEmpty()) {
        const auto hits = LBorgtexts->findItems(m_mainText, Qt::MatchFixedString);
        if (!hits.isEmpty())
            LBorgtexts->setCurrentItem(hits.front());
        fillAvailable();
        fillSelectedFromSlots();
    }
    m_okAllowed = mainTextExists(m_mainText);
    BtnSettingsOK->setEnabled(m_okAllowed);
    refreshColours();
    refreshNotes();
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::buildTextsPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto list = [&](QListWidget *&w, const char *name, const char *title, int column) {
        w = new QListWidget(page);
        w->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(QLatin1String(title), page), 0, column);
        grid->addWidget(w, 1, column);
    };
    list(LBorgtexts, "LBorgtexts", "Main Text", 0);
    list(availableSublinears, "availableSublinears", "Available SubLin.", 1);
    list(CLBselected, "CLBselected", "Selected Lines", 2);
    list(LBpreset, "LBpreset", "Presets", 3);

    auto *auto_ = new QVBoxLayout;
    CBpresetNT = new QComboBox(page);
    CBpresetNT->setObjectName(QStringLiteral("CBpresetNT"));
    CBpresetOT = new QComboBox(page);
    CBpresetOT->setObjectName(QStringLiteral("CBpresetOT"));
    CBautoload = new QCheckBox(QStringLiteral("Auto Preset Change"), page);
    CBautoload->setObjectName(QStringLiteral("CBautoload"));
    auto_->addWidget(new QLabel(QStringLiteral("NT"), page));
    auto_->addWidget(CBpresetNT);
    auto_->addWidget(new QLabel(QStringLiteral("OT"), page));
    auto_->addWidget(CBpresetOT);
    auto_->addWidget(CBautoload);
    grid->addLayout(auto_, 2, 3);

    headerInfo = new QTextEdit(page);
    headerInfo->setObjectName(QStringLiteral("headerInfo"));
    headerInfo->setReadOnly(true);
    grid->addWidget(headerInfo, 2, 0, 1, 3);

    for (QListWidget *w : {availableSublinears, CLBselected}) {
        w->setDragEnabled(true);
        w->setAcceptDrops(true);
        w->viewport()->setAcceptDrops(true);
        w->setDragDropMode(QAbstractItemView::DragDrop);
        w->viewport()->installEventFilter(this);
        w->installEventFilter(this);
    }
    availableSublinears->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(LBorgtexts, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectMainText(item->text()); });
    connect(LBpreset, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectPreset(item->text()); });
    connect(LBpreset, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        selectPreset(item->text());
        if (okEnabled())
            BtnSettingsOKClick();
    });
    connect(availableSublinears, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { appendSublinear(item->text()); });
    connect(availableSublinears, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showHeaderOf(item->text()); });
    connect(CLBselected, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showHeaderOf(item->text()); });
    connect(CLBselected, &QListWidget::itemChanged, this, [this](QListWidgetItem *) {
        if (m_filling)
            return;
        rebuildSlots();
    });
    connect(CBpresetNT, &QComboBox::textActivated, this, &TfrmSettings::setPresetNT);
    connect(CBpresetOT, &QComboBox::textActivated, this, &TfrmSettings::setPresetOT);
    connect(CBautoload, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            setAutoPresetLoad(on);
    });

    // Pop-up menus.
    LBpreset->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LBpreset, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QAction *add = menu.addAction(QStringLiteral("&Add"));
        menu.addAction(QStringLiteral("&Rename"))->setEnabled(false);
        QAction *del = menu.addAction(QStringLiteral("&Delete"));
        QAction *chosen = menu.exec(LBpreset->viewport()->mapToGlobal(pos));
        if (chosen == add) {
            const QPoint at = LBpreset->mapToGlobal(QPoint(-2, -2));
            const QString name = askName(QStringLiteral("New PreSet"), at);
            if (!name.isEmpty())
                addPreset(name);
        } else if (chosen == del) {
            deletePreset();
        }
    });
    availableSublinears->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(availableSublinears, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                // New sublinears are built over the loaded word-code stream, so only for the main
                // text that is loaded now.
                const bool loaded =
                    m_app.IntLin && m_mainText.compare(m_app.IntLin->MainTextNameCommitted,
                                                       Qt::CaseInsensitive) == 0;
                QMenu menu(this);
                QAction *plain = menu.addAction(QStringLiteral("&New Sublinear"));
                QAction *open =
                    menu.addAction(QStringLiteral("New Sublinear with non edited field tags"));
                plain->setEnabled(loaded);
                open->setEnabled(loaded);
                QAction *edit = menu.addAction(QStringLiteral("Edit"));
                edit->setEnabled(availableSublinears->currentItem() != nullptr);
                QAction *chosen = menu.exec(availableSublinears->viewport()->mapToGlobal(pos));
                if (chosen == edit && availableSublinears->currentItem()) {
                    openHeaderEditor(availableSublinears->currentItem()->text() +
                                     QStringLiteral(".wl"));
                    return;
                }
                if (chosen != plain && chosen != open)
                    return;
                const QString name = askName(QStringLiteral("Name Sublinear"),
                                             availableSublinears->mapToGlobal(QPoint(-2, -2)));
                if (name.isEmpty() || !loaded)
                    return;
                TintLin &il = *m_app.IntLin;
                if (!QFileInfo::exists(il.DataDirCommitted + name + QStringLiteral(".wl"))) {
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    SublinearEditor(il, m_app.messages())
                        .CreateSublinear(name, chosen == plain ? 0 : 255);
                    QApplication::restoreOverrideCursor();
                }
                fillAvailable();
            });

    pages->addTab(page, QStringLiteral("Interlinear texts"));
}

QStringList TfrmSettings::originalTexts() const
{
    QStringList out;
    if (!m_app.IntLin)
        return out;
    const QDir dir(m_app.IntLin->InterlinearDir);
    for (const QString &n : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!n.startsWith(QLatin1Char('.')))
            out << n;
    }
    return out;
}

bool TfrmSettings::mainTextExists(const QString &name) const
{
    if (name.isEmpty() || !m_app.IntLin || name.contains(QLatin1Char('/')) ||
        name == QLatin1String("..") || name == QLatin1String("."))
        return false;
    return fileExistsNoCase(m_app.IntLin->InterlinearDir + name + QLatin1Char('/'),
                            name + QStringLiteral(".wl0"));
}

QString TfrmSettings::presetMainText(const QString &presetName) const
{
    return m_app.access().presetMainText(presetName);
}

bool TfrmSettings::RefreshPresets()
{
    QStringList names = m_app.access().presetNames();
    names.sort(Qt::CaseInsensitive);
    m_filling = true;
    LBpreset->clear();
    const QString editedText = presetMainText(m_edit.edited.presetName);
    if (mainTextExists(editedText)) {
        m_mainText = editedText;
        for (const QString &n : names) {
            LBpreset->addItem(n);
            if (n.compare(m_edit.edited.presetName, Qt::CaseInsensitive) == 0)
                LBpreset->setCurrentRow(LBpreset->count() - 1);
        }
    } else {
        for (const QString &n : names) {
            const QString text = presetMainText(n);
            if (mainTextExists(text)) {
                LBpreset->addItem(n);
                m_mainText = text;
            }
        }
    }
    m_filling = false;

    if (LBpreset->count() == 0) {
        LBpreset->addItem(QStringLiteral("Default"));
        LBpreset->setCurrentRow(0);
        m_edit.edited.presetName = QStringLiteral("Default");
        if (LBorgtexts->count() == 0) {
            m_app.messages().error(kNoText);
            return false;
        }
        selectMainText(LBorgtexts->item(0)->text());
        m_app.messages().error(kNoPresets);
        return true;
    }
    Q_EMIT presetsChanged();
    m_filling = true;
    CBautoload->setChecked(m_edit.edited.AutoPresetLoad);
    m_filling = false;
    fillNtOt();
    return true;
}

void TfrmSettings::fillNtOt()
{
    QStringList names;
    for (int i = 0; i < LBpreset->count(); ++i)
        names << LBpreset->item(i)->text();
    m_filling = true;
    auto fill = [&](QComboBox *box, QString &stored) {
        box->clear();
        box->addItems(names);
        int row = -1;
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(stored, Qt::CaseInsensitive) == 0)
                row = i;
        }
        if ((row < 0 || !mainTextExists(presetMainText(names[row]))) && !names.isEmpty()) {
            row = 0;
            stored = names[0];
        }
        box->setCurrentIndex(row);
    };
    fill(CBpresetNT, m_edit.edited.presetNT);
    fill(CBpresetOT, m_edit.edited.presetOT);
    m_filling = false;
}

void TfrmSettings::syncFromActive()
{
    if (m_app.Settings) {
        m_edit = *m_app.Settings;
        m_edit.Revert();
        m_notesDir = m_edit.notesDir;
    }
    if (m_app.IntLin) {
        m_wl = m_app.IntLin->WlCommitted;
        m_mainText = m_app.IntLin->MainTextNameCommitted;
    }
    m_synced = true;
}

void TfrmSettings::showDialog(Page page)
{
    syncFromActive();
    RefreshPresets();
    if (m_app.IntLin) {
        m_wl = m_app.IntLin->WlCommitted;
        m_mainText = m_app.IntLin->MainTextNameCommitted;
    }
    m_filling = true;
    LBorgtexts->clear();
    for (const QString &t : originalTexts())
        LBorgtexts->addItem(t);
    const auto hits = LBorgtexts->findItems(m_mainText, Qt::MatchFixedString);
    if (!hits.isEmpty())
        LBorgtexts->setCurrentItem(hits.front());
    for (int i = 0; i < LBpreset->count(); ++i) {
        if (LBpreset->item(i)->text().compare(m_edit.edited.presetName, Qt::CaseInsensitive) == 0)
            LBpreset->setCurrentRow(i);
    }
    m_filling = false;
    fillAvailable();
    fillSelectedFromSlots();
    m_okAllowed = mainTextExists(m_mainText);
    BtnSettingsOK->setEnabled(m_okAllowed);
    headerInfo->clear();
    refreshFonts();
    refreshColours();
    refreshNotes();
    pages->setCurrentIndex(page);
    open();
}

bool TfrmSettings::okEnabled() const
{
    return m_okAllowed && BtnSettingsOK->isEnabled();
}

// --- Main text and presets -----------------------------------------------------------------

void TfrmSettings::selectMainText(const QString &name)
{
    if (!mainTextExists(name))
        return;
    const bool changed = name.compare(m_mainText, Qt::CaseInsensitive) != 0;
    m_mainText = name;
    m_okAllowed = true;
    BtnSettingsOK->setEnabled(true);
    m_filling = true;
    const auto hits = LBorgtexts->findItems(name, Qt::MatchFixedString);
    if (!hits.isEmpty())
        LBorgtexts->setCurrentItem(hits.front());
    m_filling = false;
    fillAvailable();
    if (changed) {
        m_filling = true;
        CLBselected->clear();
        auto *item = new QListWidgetItem(name, CLBselected);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        m_filling = false;
        rebuildSlots();
        return;
    }
    refreshFonts();
}

void TfrmSettings::selectPreset(const QString &name)
{
    m_edit.edited.presetName = name;
    m_filling = true;
    for (int i = 0; i < LBpreset->count(); ++i) {
        if (LBpreset->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            LBpreset->setCurrentRow(i);
    }
    m_filling = false;
    QString text = presetMainText(name);
    if (!m_app.access().presetExists(name) || !mainTextExists(text)) {
        clearTextLists();
        return;
    }
    TWl wl;
    wl.spacing = m_wl.spacing;
    for (int s = 0; s < kMaxWordLists; ++s)
        TSettings::setSlotFontDefaults(wl, s);
    const IniFile ini = m_app.access().OpenPreset(name, false);
    m_edit.ReadPreset(ini, true, {wl, text});
    wl.slot(0).fileName = text + QStringLiteral(".WL0");
    m_mainText = text;
    for (int s = 0; s < wl.count; ++s)
        readSlotHeader(wl.slot(s));
    m_wl = wl;
    m_filling = true;
    const auto hits = LBorgtexts->findItems(text, Qt::MatchFixedString);
    if (!hits.isEmpty())
        LBorgtexts->setCurrentItem(hits.front());
    m_filling = false;
    fillAvailable();
    fillSelectedFromSlots();
    m_okAllowed = true;
    BtnSettingsOK->setEnabled(true);
    refreshFonts();
}

void TfrmSettings::clearTextLists()
{
    m_filling = true;
    LBorgtexts->setCurrentRow(-1);
    LBorgtexts->clearSelection();
    availableSublinears->clear();
    CLBselected->clear();
    m_filling = false;
    m_mainText.clear();
    m_okAllowed = false;
    BtnSettingsOK->setEnabled(false);
}

void TfrmSettings::addPreset(const QString &name)
{
    if (name.isEmpty() || !illegalNameCharacters(name).isEmpty())
        return;
    if (LBpreset->findItems(name, Qt::MatchFixedString).isEmpty())
        LBpreset->addItem(name);
    selectPreset(name);
    if (!m_okAllowed && LBorgtexts->count() > 0)
        selectMainText(LBorgtexts->item(0)->text());
    fillNtOt();
}

void TfrmSettings::deletePreset()
{
    if (LBpreset->count() <= 1)
        return;
    int row = LBpreset->currentRow();
    if (row < 0 || row >= LBpreset->count())
        row = LBpreset->count() - 1;
    const QString name = LBpreset->item(row)->text();
    delete LBpreset->takeItem(row);
    const QString key = presetKey(name);
    if (m_app.store().keyExists(key))
        m_app.store().deleteKey(key);
    fillNtOt();
    Q_EMIT presetsChanged();
}

void TfrmSettings::setPresetNT(const QString &name)
{
    if (!m_filling)
        m_edit.edited.presetNT = name;
}

void TfrmSettings::setPresetOT(const QString &name)
{
    if (!m_filling)
        m_edit.edited.presetOT = name;
}

void TfrmSettings::setAutoPresetLoad(bool on)
{
    m_edit.edited.AutoPresetLoad = on;
    m_filling = true;
    CBautoload->setChecked(on);
    m_filling = false;
}

QString TfrmSettings::askName(const QString &title, const QPoint &at)
{
    TFrmInput input(m_app, this);
    input.setWindowTitle(title);
    input.move(at);
    return input.exec() == QDialog::Accepted ? input.text() : QString();
}

// --- Line list -----------------------------------------------------------------------------

void TfrmSettings::fillAvailable()
{
    availableSublinears->clear();
    if (!m_app.IntLin || m_mainText.isEmpty())
        return;
    const QDir dir(m_app.IntLin->InterlinearDir + m_mainText);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &f : files) {
        if (f.endsWith(QStringLiteral(".wl"), Qt::CaseInsensitive))
            availableSublinears->addItem(f.left(f.size() - 3));
    }
}

QStringList lineNames(const TWl &wl, const QString &mainText)
{
    QStringList names;
    const int count = qBound(1, int(wl.count), kMaxWordLists);
    for (int s = 0; s < count; ++s)
        names << (s == 0 ? mainText : upToFirstDot(wl.slot(s).fileName));
    return names;
}

void TfrmSettings::fillSelectedFromSlots()
{
    m_filling = true;
    CLBselected->clear();
    const QStringList names = lineNames(m_wl, m_mainText);
    for (int s = 0; s < names.size(); ++s) {
        auto *item = new QListWidgetItem(names[s], CLBselected);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_wl.slot(s).visible ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

bool TfrmSettings::appendSublinear(const QString &name)
{
    if (CLBselected->count() == 0 || CLBselected->count() > kMaxWordLists - 1 || name.isEmpty())
        return false;
    m_filling = true;
    auto *item = new QListWidgetItem(name, CLBselected);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    m_filling = false;
    rebuildSlots();
    return true;
}

bool TfrmSettings::insertSublinears(const QStringList &names, int position)
{
    if (CLBselected->count() == 0)
        return false;
    int at = qBound(1, position, CLBselected->count());
    bool any = false;
    m_filling = true;
    for (const QString &name : names) {
        if (CLBselected->count() >= kMaxWordLists)
            break;
        auto *item = new QListWidgetItem(name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        CLBselected->insertItem(at++, item);
        any = true;
    }
    m_filling = false;
    if (any)
        rebuildSlots();
    return any;
}

bool TfrmSettings::moveLine(int from, int to)
{
    const int n = CLBselected->count();
    if (from < 1 || from >= n)
        return false;
    to = qBound(1, to, n - 1);
    if (to == from)
        return false;
    m_filling = true;
    QListWidgetItem *item = CLBselected->takeItem(from);
    CLBselected->insertItem(to, item);
    CLBselected->setCurrentRow(to);
    m_filling = false;
    rebuildSlots();
    return true;
}

bool TfrmSettings::removeLine(int line)
{
    const int n = CLBselected->count();
    if (line < 0)
        line = CLBselected->currentRow() >= 0 ? CLBselected->currentRow() : n - 1;
    if (line < 1 || line >= n)
        return false;
    m_filling = true;
    delete CLBselected->takeItem(line);
    m_filling = false;
    rebuildSlots();
    return true;
}

void TfrmSettings::setLineShown(int line, bool shown)
{
    if (line < 0 || line >= CLBselected->count())
        return;
    CLBselected->item(line)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

QStringList TfrmSettings::selectedLineNames() const
{
    QStringList out;
    for (int i = 0; i < CLBselected->count(); ++i)
        out << CLBselected->item(i)->text();
    return out;
}

QList<bool> TfrmSettings::selectedLineChecks() const
{
    QList<bool> out;
    for (int i = 0; i < CLBselected->count(); ++i)
        out << (CLBselected->item(i)->checkState() == Qt::Checked);
    return out;
}

void readSlotFontKeys(const IniFile &ini, Tsubl &slot)
{
    for (int k = 0; k < kLayoutKinds; ++k) {
        const QString ks = QString::number(k);
        TSublFont &f = slot.fonts[size_t(k)];
        f.name = ini.readString(slot.fileName, ks + QStringLiteral("_FontName"), f.name);
        const qint32 h = ini.readInteger(slot.fileName, ks + QStringLiteral("_Fontheight"), 0);
        if (h != 0)
            f.height = h;
        f.colour = ini.readInteger(slot.fileName, ks + QStringLiteral("_FontColor"), f.colour);
        f.dyH = ini.readInteger(slot.fileName, ks + QStringLiteral("_WL_dyH"), f.dyH);
        f.dyL = ini.readInteger(slot.fileName, ks + QStringLiteral("_WL_dyL"), f.dyL);
    }
}

void TfrmSettings::readSlotFonts(Tsubl &slot) const
{
    readSlotFontKeys(m_app.access().OpenPreset(m_edit.edited.presetName, false), slot);
}

void TfrmSettings::readSlotHeader(Tsubl &slot) const
{
    if (!m_app.IntLin)
        return;
    QByteArray file;
    TCharMapList map;
    const QString dir = m_app.IntLin->InterlinearDir + m_mainText + QLatin1Char('/');
    if (readWholeFile(dir + slot.fileName, file))
        parseWordListHeaderChunks(file, slot, map);
}

void TfrmSettings::rebuildSlots()
{
    if (CLBselected->count() == 0)
        return;
    // At least one line stays shown: the main text when the user unchecked them all.
    bool anyShown = false;
    for (int i = 0; i < CLBselected->count(); ++i)
        anyShown = anyShown || CLBselected->item(i)->checkState() == Qt::Checked;
    if (!anyShown) {
        m_filling = true;
        CLBselected->item(0)->setCheckState(Qt::Checked);
        m_filling = false;
    }

    const TWl old = m_wl;
    const int oldCount = qBound(1, int(old.count), kMaxWordLists);
    const int count = qMin(CLBselected->count(), kMaxWordLists);
    TWl wl;
    wl.spacing = old.spacing;
    for (int i = 0; i < count; ++i) {
        const QString fileName = i == 0 ? m_mainText + QStringLiteral(".WL0")
                                        : CLBselected->item(i)->text() + QStringLiteral(".wl");
        int found = -1;
        for (int j = 0; j < oldCount && found < 0; ++j) {
            if (old.slot(j).fileName.compare(fileName, Qt::CaseInsensitive) == 0)
                found = j;
        }
        Tsubl &s = wl.slot(i);
        if (found >= 0) {
            s = old.slot(found);
        } else {
            TSettings::setSlotFontDefaults(wl, i);
            s.fileName = fileName;
            readSlotFonts(s);
            readSlotHeader(s);
        }
        s.visible = CLBselected->item(i)->checkState() == Qt::Checked;
    }
    wl.count = quint8(count);
    m_wl = wl;
    refreshFonts();
}

QString TfrmSettings::headerInformation(const QString &name) const
{
    if (!m_app.IntLin || m_mainText.isEmpty())
        return QString();
    Tsubl slot;
    slot.fileName = name.compare(m_mainText, Qt::CaseInsensitive) == 0
                        ? m_mainText + QStringLiteral(".WL0")
                        : name + QStringLiteral(".wl");
    readSlotHeader(slot);
    const TVersion4 v = slot.data().verData;
    QStringList lines;
    for (const QString &field : {slot.id, slot.desS, slot.rights, slot.helpFP}) {
        if (!field.isEmpty())
            lines << field;
    }
    lines << QStringLiteral("Version: %1.%2.%3.%4")
                 .arg(v.nMajor)
                 .arg(v.nMinor)
                 .arg(v.nRelease)
                 .arg(v.nBuild);
    lines << QString::fromUtf8(slot.headerXml);
    return lines.join(QLatin1Char('\n'));
}

void TfrmSettings::showHeaderOf(const QString &name)
{
    headerInfo->setPlainText(headerInformation(name));
}

// --- Keys and dragging ---------------------------------------------------------------------

void TfrmSettings::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Q_EMIT helpRequested(QStringLiteral("settings.html"));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmSettings::eventFilter(QObject *watched, QEvent *event)
{
    const bool onAvailable =
        watched == availableSublinears || watched == availableSublinears->viewport();
    const bool onSelected = watched == CLBselected || watched == CLBselected->viewport();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == availableSublinears &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (availableSublinears->currentItem())
                appendSublinear(availableSublinears->currentItem()->text());
            return true;
        }
        if (watched == CLBselected && key->key() == Qt::Key_Delete) {
            removeLine();
            return true;
        }
    }
    if ((onAvailable || onSelected) &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        QObject *source = drag->source();
        const bool ok = (onSelected && (source == availableSublinears || source == CLBselected)) ||
                        (onAvailable && source == CLBselected);
        if (ok)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if ((onAvailable || onSelected) && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        QObject *source = drop->source();
        if (onSelected) {
            QListWidgetItem *at = CLBselected->itemAt(drop->position().toPoint());
            const int row = at ? CLBselected->row(at) : CLBselected->count();
            if (source == availableSublinears) {
                QStringList names;
                for (QListWidgetItem *item : availableSublinears->selectedItems())
                    names << item->text();
                insertSublinears(names, row);
            } else if (source == CLBselected) {
                moveLine(CLBselected->currentRow(), qMin(row, CLBselected->count() - 1));
            }
        } else if (source == CLBselected) {
            removeLine();
        }
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
    }
    if (colourGrid && watched == colourGrid->viewport() && event->type() == QEvent::Wheel)
        return true;
    return QDialog::eventFilter(watched, event);
}

// --- Apply ---------------------------------------------------------------------------------

bool TfrmSettings::BtnSettingsOKClick()
{
    if (!m_synced)
        syncFromActive();
    if (!m_okAllowed || !m_app.Settings || !m_app.IntLin || !mainTextExists(m_mainText))
        return false;
    TintLin &il = *m_app.IntLin;
    TSettings &s = *m_app.Settings;
    SettingsAccess &access = m_app.access();
    const bool textChanged = m_mainText.compare(il.MainTextNameCommitted, Qt::CaseInsensitive) != 0;
    Q_EMIT applying(textChanged);

    // Only what this copy changed goes over (another copy may share the settings directory).
    auto writePreset = [&](bool full) {
        if (!access.savePreset(s, full, il.WlCommitted, il.MainTextNameCommitted))
            m_app.messages().error(QStringLiteral("Write Error ") +
                                   access.store().filePath(presetKey(s.active.presetName)));
    };
    auto writeMain = [&] {
        if (!access.saveMain(s))
            m_app.messages().error(QStringLiteral("Write Error ") +
                                   access.store().filePath(access.mainKey()));
    };

    // The old preset keeps its state, unless it was deleted here.
    WriteEditInfo(m_app.store(), il);
    if (access.presetExists(s.active.presetName) ||
        s.active.presetName.compare(m_edit.edited.presetName, Qt::CaseInsensitive) == 0)
        writePreset(true);
    writeMain();

    // The Strong-note databases checked on the notes page.
    m_edit.strongNoteDbs.clear();
    for (int i = 0; i < strongNotesList->count() && m_edit.strongNoteDbs.size() < kMaxStrongNoteDbs;
         ++i) {
        if (strongNotesList->item(i)->checkState() == Qt::Checked)
            m_edit.strongNoteDbs << strongNotesList->item(i)->text();
    }
    m_edit.notesDir = m_notesDir;

    const TSettings previous = s;
    const TWl previousWl = il.WlCommitted;
    const QString previousText = il.MainTextNameCommitted;

    // Only what the dialog edits goes over; the rest of the settings stays the program's.
    s.edited = m_edit.edited;
    s.strongNoteDbs = m_edit.strongNoteDbs;
    s.notesDir = m_edit.notesDir;
    s.MIresetNonEntrychecked = m_edit.MIresetNonEntrychecked;
    s.concordant = m_edit.concordant;
    s.wlCols = m_edit.wlCols;
    s.wlColsWidth = m_edit.wlColsWidth;
    for (int k = 0; k < kLayoutKinds; ++k) {
        s.baseGeometry(LayoutKind(k)) = m_edit.baseGeometry(LayoutKind(k));
        s.Rescale(LayoutKind(k), s.zoom());
    }
    il.Wl = m_wl;
    il.setMainText(m_mainText);
    m_app.Commit();
    Q_EMIT presetsChanged();

    writePreset(false);
    writeMain();

    {
        const IniFile ini = access.OpenPreset(s.edited.presetName, false);
        QString text = il.MainTextName;
        s.ReadPreset(ini, true, {il.Wl, text});
        access.remember(ini);
        il.setMainText(m_mainText);
    }
    if (!loadEditedInterlinear(textChanged)) {
        // The old interlinear comes back, and the stored choice with it.
        s = previous;
        il.Wl = previousWl;
        il.setMainText(previousText);
        il.Wl.slot(0).fileName = previousWl.slot(0).fileName;
        if (textChanged)
            il.ReadGroundStream();
        il.LoadAtStartUp(m_app.messages());
        m_app.Commit();
        writePreset(true);
        writeMain();
        return false;
    }
    m_app.HebrewMainText =
        il.Wl.slot(0).lng.compare(QStringLiteral("hebrew"), Qt::CaseInsensitive) == 0;
    m_app.Commit();
    m_edit = s;
    m_wl = il.WlCommitted;
    fillSelectedFromSlots();
    done(QDialog::Accepted);
    Q_EMIT applied();
    return true;
}

bool TfrmSettings::loadEditedInterlinear(bool mainTextChanged)
{
    TintLin &il = *m_app.IntLin;
    if (mainTextChanged && !il.ReadGroundStream()) {
        m_app.messages().error(QStringLiteral("Open Error ") + il.DataDir + il.MainTextName +
                               QStringLiteral(".gs"));
        return false;
    }
    return il.LoadAtStartUp(m_app.messages());
}

} // namespace zep
