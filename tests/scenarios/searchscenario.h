#pragma once

#include "scenariosession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zep::test {

// What a user of the search windows does and sees, on a scenario session's main window.
struct SearchScenario
{
    ScenarioSession &s;

    QWidget *form() { return s.main().findChild<QWidget *>(QStringLiteral("FrmSearch")); }
    QTableWidget *grid() { return s.main().findChild<QTableWidget *>(QStringLiteral("gridQuery")); }
    QListWidget *verseList()
    {
        return s.main().findChild<QListWidget *>(QStringLiteral("verseList"));
    }
    QString label(const char *name)
    {
        auto *l = s.main().findChild<QLabel *>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
    }
    QString status() { return label("lblSearchStatus"); }
    QString item() { return label("lblSearchItem"); }

    // The grid row a user reads under `name`, -1 when there is none.
    int row(const QString &name)
    {
        QTableWidget *g = grid();
        for (int r = 0; g && r < g->rowCount(); ++r)
            if (g->item(r, 0) && g->item(r, 0)->text() == name)
                return r;
        return -1;
    }
    QStringList rowNames()
    {
        QStringList names;
        QTableWidget *g = grid();
        for (int r = 0; g && r < g->rowCount(); ++r)
            names << (g->item(r, 0) ? g->item(r, 0)->text() : QString());
        return names;
    }

    static void typeKeys(QWidget *w, const QString &text) { typeText(w, text); }

    // Types into a cell of the grid as a user does: a double click opens the cell's editor,
    // the keys go there, Enter ends the cell and starts the search.
    bool typeInCell(int gridRow, int cell, const QString &text, bool enter = true)
    {
        QTableWidget *g = grid();
        if (!g || gridRow < 0)
            return false;
        g->setCurrentCell(gridRow, cell);
        const QPoint at = g->visualRect(g->model()->index(gridRow, cell)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QLineEdit *editor = nullptr; // an editor closed before may wait for its deletion
        for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        if (!editor)
            return false;
        editor->selectAll();
        typeKeys(editor, text);
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
        return true;
    }

    // Search › Interlinear, as the menu offers it.
    void openInterlinear() { s.action(QStringLiteral("act_IntSearch"))->trigger(); }
    void openTranslation() { s.action(QStringLiteral("act_TrnSearch"))->trigger(); }

    // The preset menu's item of that name.
    bool applyPreset(const QString &name)
    {
        QAction *a = s.action(QStringLiteral("miPreset_") + name);
        if (!a)
            return false;
        a->trigger();
        return true;
    }
};

} // namespace zep::test
