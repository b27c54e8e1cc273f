#include "mainwin/translinking.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "display/ui/intlinwin.h"
#include "mainwin/frmzepmain.h"
#include "notes/translink.h"
#include "notes/ui/frmtxtlinke.h"
#include "notes/ui/intlincolumns.h"
#include "notes/ui/translinkhover.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace zep {

TranslationLinking::TranslationLinking(TFrmZEPMain &main, AppContext &app)
    : QObject(&main), m_main(main), m_app(app),
      m_store(std::make_unique<TTxtLinkStore>(app.messages())),
      m_hover(std::make_unique<TTxtLinkHover>(*m_store))
{
}

TranslationLinking::~TranslationLinking()
{
    // the editor and the window's hooks point into the store and the hover handling
    delete m_editor.data();
    if (TIntLinWin *window = m_window.data()) {
        window->TranslationHover = nullptr;
        window->TranslationClick = nullptr;
        window->WordHover = nullptr;
        window->WordClick = nullptr;
        window->ClickElsewhere = nullptr;
        window->linkMode = false;
    }
    if (TTxtDrw *layout = m_main.layoutEngine())
        layout->linkHighlight = nullptr;
    if (TIntLinColumns *columns = m_main.intLinColumns())
        columns->linkMarks = nullptr;
}

TfrmTxtLinkE *TranslationLinking::editor() const
{
    return m_editor.data();
}

void TranslationLinking::addCommand(QMenu *extra)
{
    m_command = new QAction(QStringLiteral("Translation Linking"), this);
    m_command->setObjectName(QStringLiteral("act_TranslationLinking"));
    extra->addAction(m_command);
    connect(m_command, &QAction::triggered, this, &TranslationLinking::openEditor);
}

void TranslationLinking::configureStore()
{
    const QString programDir = m_app.dirs().programDir;
    m_store->directory = textLinksDir(programDir);
    m_store->builtDirectory = builtTextLinksDir(programDir);
    if (m_app.IntLin)
        m_store->suffix = m_app.IntLin->MainTextName;
    // Store slots are translation slots; slot 0 stays empty.
    const QStringList names = m_main.translationSlots().names();
    m_store->count = int(qMin<qsizetype>(names.size() + 1, TTxtLinkStore::kMaxSlots));
    for (int slot = 1; slot < m_store->count; ++slot) {
        const QString file = labelIndexedTextName(names[slot - 1]);
        const bool exists = QFileInfo::exists(m_store->directory + file);
        m_store->setFileName(slot, exists ? file : QString());
    }
}

void TranslationLinking::attach()
{
    TIntLinWin *window = m_main.intLinWin();
    TIntLinColumns *columns = m_main.intLinColumns();
    TTxtDrw *layout = m_main.layoutEngine();
    if (m_attached || !window || !columns || !layout || !m_app.IntLin || !m_app.Settings)
        return;
    m_attached = true;
    m_window = window;
    configureStore();
    m_finder = std::make_unique<TLinkCharFinder>(*m_app.Settings);
    m_hover->attach(*window, *layout, *columns, *m_finder, *m_app.IntLin);

    m_editor = new TfrmTxtLinkE(*m_store, *m_hover, &m_main);
    m_editor->setObjectName(QStringLiteral("TfrmTxtLinkE"));
    m_editor->hide();
    m_editor->translationSlots = [this] { return columnSlots(); };
    m_editor->modesChanged = [this](bool link, bool edit) { modesChanged(link, edit); };
    m_editor->strongCells = [this, layout] {
        // the word cells of the first verse the window shows, with their Strong texts
        QList<TStrongCell> cells;
        TintLin &il = *m_app.IntLin;
        const int strong = il.Special.strong;
        if (strong <= 0 || layout->layout().verseCount() < 1)
            return cells;
        const qint32 first = layout->layout().verse(0).position;
        const qint32 end =
            layout->layout().verseCount() > 1 ? layout->layout().verse(1).position : il.Gs.size();
        for (qint32 p = first + 1; p < end && p < il.Gs.size(); ++p) {
            if (isVerseMarker(il.Gs.at(p)))
                break;
            if (isWordCode(il.Gs.at(p)))
                cells.append({p, il.CellText(strong, p)});
        }
        return cells;
    };
    m_editor->afterStrong = [this] { m_main.activateWindow(); };
}

QList<int> TranslationLinking::columnSlots() const
{
    QList<int> out;
    const TIntLinWin *window = m_main.intLinWin();
    const TIntLinColumns *columns = m_main.intLinColumns();
    if (!window || !columns)
        return out;
    for (int c = 1; c <= window->columnCount(); ++c) {
        const int s = columns->columnSource(c);
        if (s >= 0 && s < columns->sources().size() && columns->sources()[s].kind == 'T')
            out << columns->sources()[s].slot;
    }
    return out;
}

void TranslationLinking::modesChanged(bool linkMode, bool editMode)
{
    TIntLinWin *window = m_main.intLinWin();
    if (!window)
        return;
    if (linkMode && window->columnCount() < 1) {
        // links are shown between the interlinear and its translation columns
        window->setColumnCount(1);
        for (int slot : columnSlots())
            m_store->Load(slot);
    }
    window->linkMode = linkMode;
    window->linkEditMode = editMode;
    m_hover->Clear();
    window->Repaint(4);
}

void TranslationLinking::followMainText()
{
    if (!m_app.IntLin || m_store->suffix == m_app.IntLin->MainTextName)
        return;
    m_store->suffix = m_app.IntLin->MainTextName;
    if (!m_store->state.linkMode)
        return;
    for (int slot : columnSlots())
        m_store->Load(slot);
    m_hover->Clear();
}

void TranslationLinking::openEditor()
{
    if (!m_editor) {
        m_app.messages().information(
            QStringLiteral("Translation links are shown in the interlinear window beside its "
                           "translation columns; this data has none to link."));
        return;
    }
    configureStore();
    m_editor->Open();
}

} // namespace zep
