#include "mainwin/menutable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace zep {

MenuEntry MenuEntry::command(const QString &path, const char *name, const QString &caption,
                             QAction **store)
{
    MenuEntry e;
    e.path = path;
    e.name = name;
    e.caption = caption;
    e.store = store;
    return e;
}

MenuEntry MenuEntry::check(const QString &path, const char *name, const QString &caption,
                           QAction **store)
{
    MenuEntry e = command(path, name, caption, store);
    e.kind = Check;
    return e;
}

MenuEntry MenuEntry::radio(const QString &path, const char *name, const QString &caption,
                           const QString &group, QAction **store)
{
    MenuEntry e = command(path, name, caption, store);
    e.kind = Radio;
    e.group = group;
    return e;
}

MenuEntry MenuEntry::separator(const QString &path)
{
    MenuEntry e;
    e.kind = Separator;
    e.path = path;
    return e;
}

MenuEntry MenuEntry::menuName(const QString &path, const char *name)
{
    MenuEntry e;
    e.kind = Menu;
    e.path = path;
    e.name = name;
    return e;
}

MenuEntry MenuEntry::inserted(const QString &path, std::function<void(QMenu *)> insert)
{
    MenuEntry e;
    e.kind = Insert;
    e.path = path;
    e.insert = std::move(insert);
    return e;
}

MenuEntry MenuEntry::onClick(std::function<void(bool)> f) &&
{
    handler = std::move(f);
    onToggle = false;
    return std::move(*this);
}

MenuEntry MenuEntry::onToggled(std::function<void(bool)> f) &&
{
    handler = std::move(f);
    onToggle = true;
    return std::move(*this);
}

MenuEntry MenuEntry::withShortcut(const QKeySequence &keys) &&
{
    shortcut = keys;
    return std::move(*this);
}

MenuEntry MenuEntry::withSetup(std::function<void(QAction *)> f) &&
{
    setup = std::move(f);
    return std::move(*this);
}

MenuEntry MenuEntry::onlyIf(std::function<bool()> f) &&
{
    when = std::move(f);
    return std::move(*this);
}

MenuTable::MenuTable(QMenuBar *bar, QObject *owner) : m_bar(bar), m_owner(owner) {}

QMenu *MenuTable::menu(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    if (QMenu *m = m_menus.value(path))
        return m;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString caption = path.mid(slash + 1);
    QMenu *m = slash < 0 ? m_bar->addMenu(caption) : menu(path.left(slash))->addMenu(caption);
    m_menus.insert(path, m);
    return m;
}

QActionGroup *MenuTable::group(const QString &name)
{
    QActionGroup *&g = m_groups[name];
    if (!g) {
        g = new QActionGroup(m_owner);
        g->setExclusive(true);
    }
    return g;
}

void MenuTable::build(const QList<MenuEntry> &entries)
{
    for (const MenuEntry &e : entries) {
        if (e.when && !e.when())
            continue;
        switch (e.kind) {
        case MenuEntry::Separator:
            menu(e.path)->addSeparator();
            continue;
        case MenuEntry::Menu:
            menu(e.path)->setObjectName(QLatin1String(e.name));
            continue;
        case MenuEntry::Insert:
            e.insert(menu(e.path));
            continue;
        case MenuEntry::Command:
        case MenuEntry::Check:
        case MenuEntry::Radio:
            break;
        }
        auto *a = new QAction(e.caption, m_owner);
        a->setObjectName(QLatin1String(e.name));
        a->setCheckable(e.kind != MenuEntry::Command);
        if (!e.shortcut.isEmpty())
            a->setShortcut(e.shortcut);
        if (QMenu *m = menu(e.path))
            m->addAction(a);
        if (e.kind == MenuEntry::Radio)
            group(e.group)->addAction(a);
        if (e.store)
            *e.store = a;
        if (e.handler) {
            if (e.onToggle)
                QObject::connect(a, &QAction::toggled, m_owner, e.handler);
            else
                QObject::connect(a, &QAction::triggered, m_owner, e.handler);
        }
        if (e.setup)
            e.setup(a);
    }
}

} // namespace zep
