#pragma once

#include "interlinearscenario.h"
#include "scenariosession.h"

#include "display/ui/intlinwin.h"
#include "textdb/intlin.h"
#include "tools/ui/frmedit.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zep::test {

// Every file of the data folder with a hash of its bytes.
inline QMap<QString, QByteArray> dataFiles(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5));
    }
    return files;
}

// The control lies wholly inside the form and is shown.
inline bool wholeIn(QWidget *form, QWidget *control)
{
    if (!control->isVisibleTo(form))
        return false;
    const QRect r(control->mapTo(form, QPoint(0, 0)), control->size());
    return form->rect().contains(r);
}

// A click on the k-th drawn word's row of `slot` in the interlinear; the edit form when it
// opened on that click.
inline TfrmEdit *openByClick(ScenarioSession &s, int slot, int k = 1, qint32 *place = nullptr)
{
    TIntLinWin &win = *s.main().intLinWin();
    const QPoint at = wordPoint(win, slot, k);
    if (at.x() < 0)
        return nullptr;
    hover(win.paintArea(), at);
    QTest::mouseClick(win.paintArea(), Qt::LeftButton, {}, at);
    TfrmEdit *form = s.main().editForm();
    if (place)
        *place = form ? form->cell.place : -1;
    return form && form->isVisible() ? form : nullptr;
}

inline TfrmEdit *openOnEnglishWord(ScenarioSession &s, qint32 *place = nullptr)
{
    return openByClick(s, s.app->IntLin->Special.TL_KJV, 1, place);
}

// Types text as a keyboard layout of its script does: one key event per character.
inline void typeCharacters(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace zep::test
