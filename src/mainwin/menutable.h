#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QObject;

namespace zep {

// One row of a window's menu table.
struct MenuEntry
{
    enum Kind {
        Command, // a plain command
        Check,   // a command that is on or off
        Radio,   // one of the commands of `group`, exactly one of them on
        Separator,
        Menu,   // names the menu at `path` (object name `name`) where it is first made
        Insert, // commands another part of the window builds, at this place
    };
    Kind kind = Command;
    // The menu, from the menu bar down, "/" between the captions ("&View/Zoom"); empty for
    // the menu bar itself. Menus are made where they are first named.
    QString path;
    const char *name = ""; // object name (scenario tests find commands by it)
    QString caption;
    QKeySequence shortcut;
    QString group;             // radio group of Radio rows
    QAction **store = nullptr; // where the window keeps the command
    // What a click does (`checked` is the new state of a Check or Radio command). Toggle
    // handlers also hear state changes made by the program.
    std::function<void(bool checked)> handler;
    bool onToggle = false;
    // Anything more the command needs (visibility, shortcut context, bindings).
    std::function<void(QAction *)> setup;
    // Insert rows: builds its commands into the menu at `path` (null for the menu bar).
    std::function<void(QMenu *)> insert;
    // Rows that only some windows have: left out when this says no.
    std::function<bool()> when;
    static MenuEntry command(const QString &path, const char *name, const QString &caption,
                             QAction **store = nullptr);
    static MenuEntry check(const QString &path, const char *name, const QString &caption,
                           QAction **store = nullptr);
    static MenuEntry radio(const QString &path, const char *name, const QString &caption,
                           const QString &group, QAction **store = nullptr);
    static MenuEntry separator(const QString &path);
    static MenuEntry menuName(const QString &path, const char *name);
    static MenuEntry inserted(const QString &path, std::function<void(QMenu *)> insert);
    MenuEntry onClick(std::function<void(bool)> f) &&;
    MenuEntry onToggled(std::function<void(bool)> f) &&;
    MenuEntry withShortcut(const QKeySequence &keys) &&;
    MenuEntry withSetup(std::function<void(QAction *)> f) &&;
    MenuEntry onlyIf(std::function<bool()> f) &&;
};

// Walks a menu table once, making the menus, commands and radio groups it names in order.
class MenuTable
{
public:
    MenuTable(QMenuBar *bar, QObject *owner);

    void build(const QList<MenuEntry> &entries);
    // The menu at `path`, made (with the missing menus above it) when not there yet.
    QMenu *menu(const QString &path);

private:
    QActionGroup *group(const QString &name);

    QMenuBar *m_bar;
    QObject *m_owner;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QActionGroup *> m_groups;
};

} // namespace zep
