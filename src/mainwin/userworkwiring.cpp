// File › "Export my work..." / "Import my work...": the main window's bookmarks go with the
// file, and after an import the word lists and notes are read again.
#include "mainwin/frmzepmain.h"
#include "mainwin/versenotes.h"
#include "navigation/ui/frmselpas.h"
#include "userwork/ui/userworkcommands.h"

#include "app/appcontext.h"
#include "app/settings.h"

#include <algorithm>

namespace zep {

void TFrmZEPMain::createUserWorkCommands(QMenu *file)
{
    UserWorkCommands::Hooks hooks;
    hooks.bookmarks = [this] {
        return m_selPas ? m_selPas->savedBookmarks() : QList<TPassageRef>();
    };
    hooks.addBookmarks = [this](const QList<TPassageRef> &added) {
        if (!m_selPas)
            return;
        // AddBookmark puts each on top: the file's first ends up first.
        for (auto it = added.crbegin(); it != added.crend(); ++it)
            m_selPas->AddBookmark(*it);
    };
    hooks.reload = [this] {
        if (m_verseNotes)
            m_verseNotes->refreshSources();
        if (m_app.Settings)
            ApplyPreset(m_app.Settings->active.presetName, true);
    };
    m_userWork = new UserWorkCommands(this, m_app.dirs(), m_app.messages(), std::move(hooks));
    m_userWork->addTo(file);
}

} // namespace zep
