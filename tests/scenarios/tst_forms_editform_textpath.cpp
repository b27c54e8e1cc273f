#include "editformscenario.h"

#include "app/settings.h"
#include "display/txtdrw.h"
#include "display/ui/cellview.h"
#include "textdb/rowtext.h"
#include "tools/ui/redit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

// The edit form on the smallest screen it is made for (1024×768): opened from the interlinear
// and the cell view with every control on screen, resized, its rectangle kept; a character the
// row cannot store is named before anything is written; a Greek rendering is saved and drawn.
class TstFormsEditFormTextPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeFormOnA1024By768Screen();
    void unstorableCharacterIsNamedAndNothingIsWritten();
    void greekRenderingIsSavedAndDrawn();
};

namespace {

// Every control of the form that shows lies wholly inside it, the style bar has no overflow.
QStringList controlsOutside(TfrmEdit *form)
{
    QStringList outside;
    const QList<QWidget *> controls = {form->editor(),           form->grid(),
                                       form->okButton(),         form->cancelButton(),
                                       form->sortBox(),          form->countRangeButton(),
                                       form->itemCountLabel(),   form->totalPlacesLabel(),
                                       form->sumOfCountsLabel(), form->mainTextLabel(),
                                       form->styleBar()};
    for (QWidget *c : controls)
        if (!wholeIn(form, c))
            outside << c->objectName();
    for (QToolButton *b : form->styleBar()->findChildren<QToolButton *>()) {
        const bool overflow = b->objectName() == QLatin1String("qt_toolbar_ext_button");
        if (overflow ? b->isVisibleTo(form) : !wholeIn(form, b))
            outside << b->objectName() + b->text();
    }
    return outside;
}

bool onScreen(QWidget *w)
{
    return w->screen()->availableGeometry().contains(w->frameGeometry());
}

// The edit form opened from the cell view on sublinear `slot` of the k-th drawn word.
TfrmEdit *openFromCellView(ScenarioSession &s, int slot, qint32 *place)
{
    if (QAction *show = s.action(QStringLiteral("act_ShowAllCellView")); !show->isChecked())
        show->trigger();
    TfrmCellView *cells = s.main().ensureCellView();
    if (!cells->isVisible())
        return nullptr;
    TIntLinWin &win = *s.main().intLinWin();
    // The view follows the word the mouse comes to.
    hover(win.paintArea(), wordPoint(win, 0, 2));
    hover(win.paintArea(), wordPoint(win, 0, 1));
    *place = win.hoverWord().position;
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->rowBand(slot).center());
    TfrmEdit *form = s.main().editForm();
    return form->isVisible() && form->cell.sublinear == slot ? form : nullptr;
}

// The text of sublinear `slot` in the laid-out cell of `place`, as the interlinear draws it;
// null when that cell is not drawn.
std::optional<QByteArray> drawnText(ScenarioSession &s, int slot, qint32 place)
{
    TTxtDrw *layout = s.main().layoutEngine();
    TIntLinWin &win = *s.main().intLinWin();
    QWidget *area = win.paintArea();
    QSet<int> seen;
    for (int y = 0; y < area->height(); y += 2)
        for (int x = 0; x < area->width(); x += 4) {
            int cell = -1, row = -1;
            if (!win.HitTest(QPoint(x, y), &cell, &row) || seen.contains(cell))
                continue;
            seen.insert(cell);
            const TLayoutCache &cache = layout->layout();
            const TCell &c = cache.cell(cell);
            if (c.position != place)
                continue;
            for (int r = 0; r < c.rowCount; ++r)
                if (cache.rowText(c, r).slot == slot)
                    return cache.rowText(c, r).text;
        }
    return std::nullopt;
}

} // namespace

void TstFormsEditFormTextPath::wholeFormOnA1024By768Screen()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));

    TfrmEdit *form = openOnEnglishWord(s);
    QVERIFY(form);
    QVERIFY(onScreen(form));
    QCOMPARE(controlsOutside(form), QStringList());
    QVERIFY(form->grid()->rowCount() >= 2);
    // Every row shows: the grid needs no scroll bar.
    QVERIFY(!form->grid()->verticalScrollBar()->isVisible());

    // Narrower than its controls it does not get; wider, the grid and the editor follow.
    form->resize(120, 120);
    QCOMPARE(controlsOutside(form), QStringList());
    const int narrowGrid = form->grid()->width();
    form->resize(900, 600);
    QCOMPARE(form->size(), QSize(900, 600));
    QCOMPARE(controlsOutside(form), QStringList());
    QVERIFY(form->grid()->width() > narrowGrid);
    QCOMPARE(form->editor()->width(), form->width() - 6);
    QVERIFY(form->grid()->geometry().bottom() > 500);

    // Esc closes it; its rectangle is kept for the next opening and the next start.
    form->move(40, 30);
    const QRect kept = form->geometry();
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    const FormPlace saved = s.app->Settings->forms[FormEdit];
    QCOMPARE(QRect(saved.left, saved.top, saved.width, saved.height), kept);
    s.restart();
    QVERIFY(s.ok());
    form = openOnEnglishWord(s);
    QVERIFY(form);
    QCOMPARE(form->geometry().topLeft(), kept.topLeft());
    QCOMPARE(form->width(), kept.width());

    // A rectangle saved beyond the screen (another monitor, a larger screen) is fitted to it.
    QTest::keyClick(form, Qt::Key_Escape);
    s.app->Settings->forms[FormEdit] = {1900, 1400, 1500, 1200, 0};
    s.restart();
    QVERIFY(s.ok());
    form = openOnEnglishWord(s);
    QVERIFY(form);
    QVERIFY(onScreen(form));
    QCOMPARE(controlsOutside(form), QStringList());

    // From the cell view, on the Greek lemma row, the same whole form.
    QTest::keyClick(form, Qt::Key_Escape);
    qint32 place = -1;
    form = openFromCellView(s, s.app->IntLin->Special.Lemma, &place);
    QVERIFY(form);
    QVERIFY(onScreen(form));
    QCOMPARE(controlsOutside(form), QStringList());
}

void TstFormsEditFormTextPath::unstorableCharacterIsNamedAndNothingIsWritten()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    const QString dataDir = s.app->IntLin->DataDir;
    const QMap<QString, QByteArray> before = dataFiles(dataDir);
    qint32 place = -1;
    TfrmEdit *form = openOnEnglishWord(s, &place);
    QVERIFY(form);
    const int english = s.app->IntLin->Special.TL_KJV;
    const QByteArray rendering = s.app->IntLin->CellText(english, place);

    // The English row stores single bytes: "é" it holds, the Greek letters it cannot.
    s.messages.clear();
    typeCharacters(form->editor()->sourceBox(), QStringLiteral("café λόγος"));
    form->okButton()->click();
    QCOMPARE(s.messages.messages.size(), 1);
    const RecordingMessageSink::Message &m = s.messages.messages.first();
    QCOMPARE(m.kind, MessageKind::Warning);
    const int row = form->grid()->rowCount(); // the new row, the last one
    for (const QString &part :
         {QStringLiteral("\"λ\" (U+03BB)"), QStringLiteral("\"ό\" (U+03CC)"),
          QStringLiteral("\"γ\" (U+03B3)"), QStringLiteral("TL_KJV"),
          QStringLiteral("Row %1: \"café λόγος\"").arg(row), QStringLiteral("Nothing was saved")})
        QVERIFY2(m.text.contains(part), qPrintable(part + QStringLiteral(" in: ") + m.text));
    QVERIFY2(!m.text.contains(QStringLiteral("\"é\"")), qPrintable(m.text));
    // The form stays with the typed text; nothing changed in memory or on disk.
    QVERIFY(form->isVisible());
    QCOMPARE(form->editor()->text(), QStringLiteral("café λόγος"));
    QCOMPARE(s.app->IntLin->CellText(english, place), rendering);
    QCOMPARE(dataFiles(dataDir), before);

    // Mended, it is saved as typed.
    form->editor()->sourceBox()->clear();
    typeCharacters(form->editor()->sourceBox(), QStringLiteral("café"));
    form->okButton()->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(s.app->IntLin->CellText(english, place), QByteArray("caf\xE9"));
}

void TstFormsEditFormTextPath::greekRenderingIsSavedAndDrawn()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    const int lemma = s.app->IntLin->Special.Lemma;
    QVERIFY(lemma > 0);
    qint32 place = -1;
    TfrmEdit *form = openFromCellView(s, lemma, &place);
    QVERIFY(form);
    const RowTextForm text = RowTextForm::forRow(*s.app->IntLin, lemma);
    // The grid shows the lemmas as the screen does, precomposed Greek.
    const QString old = text.shown(s.app->IntLin->CellText(lemma, place));
    QVERIFY(!old.isEmpty());
    QVERIFY(old.at(0).unicode() >= 0x0370);
    bool listed = false;
    for (int r = 0; r < form->grid()->rowCount(); ++r)
        listed = listed || form->grid()->item(r, 0)->text() == old;
    QVERIFY2(listed, qPrintable(old));

    const QString typed = QStringLiteral("ἀγάπη");
    s.messages.clear();
    typeCharacters(form->editor()->sourceBox(), typed);
    form->okButton()->click();
    QVERIFY2(s.messages.texts().isEmpty(), qPrintable(s.messages.texts().join(u'\n')));
    QVERIFY(!form->isVisible());
    const QByteArray stored = s.app->IntLin->CellText(lemma, place);
    QCOMPARE(text.shown(stored), typed);

    // The interlinear draws it in that word's cell.
    const std::optional<QByteArray> drawn = drawnText(s, lemma, place);
    QVERIFY(drawn);
    QCOMPARE(text.shown(*drawn), typed);
    // And after a restart the cell view's row reads the same.
    s.restart();
    QVERIFY(s.ok());
    QCOMPARE(
        RowTextForm::forRow(*s.app->IntLin, lemma).shown(s.app->IntLin->CellText(lemma, place)),
        typed);
}

int main(int argc, char **argv)
{
    // A 1024×768 screen for the offscreen platform the tests run on.
    QTemporaryDir dir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1024, "height": 768,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    TstFormsEditFormTextPath test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_forms_editform_textpath.moc"
