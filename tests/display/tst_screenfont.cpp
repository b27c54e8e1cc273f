#include "display/fontsubstitutions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

using namespace zep;

class tst_ScreenFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }
    void takesTheFamilyQtTakes_data();
    void takesTheFamilyQtTakes();
    void keepsNamesWithoutSubstitutes();
};

void tst_ScreenFont::takesTheFamilyQtTakes_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The names the settings and the windows use, in the cases they are written in.
    for (const char *name : {"Arial", "arial", "Times New Roman", "courier new", "Courier New",
                             "koine ZEP", "Koine ZEP", "Hebrew ZEP", "symbol", "Symbol",
                             "Microsoft Sans Serif", "MS Reference Sans Serif"}) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << false << false;
        QTest::addRow("%s bold italic", name) << QString::fromLatin1(name) << true << true;
    }
}

// Drawn with the same face as QFont(family); a missing family is named by the substitute Qt
// chose, followed by the substitutes after it, so that its fallbacks stay in their order.
void tst_ScreenFont::takesTheFamilyQtTakes()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFont plain(family);
    QFont screen = screenFont(family);
    for (QFont *f : {&plain, &screen}) {
        f->setPixelSize(15);
        f->setBold(bold);
        f->setItalic(italic);
    }
    const QFontInfo expected(plain);
    const QFontInfo got(screen);
    QCOMPARE(got.family(), expected.family());
    QCOMPARE(got.bold(), expected.bold());
    QCOMPARE(got.italic(), expected.italic());
    QCOMPARE(got.pixelSize(), expected.pixelSize());
    const QStringList substitutes = QFont::substitutes(family);
    if (QFontDatabase::hasFamily(family) || substitutes.isEmpty()) {
        QCOMPARE(screen.families(), QStringList{family});
    } else {
        QVERIFY(!screen.families().isEmpty());
        QCOMPARE(screen.families().first().compare(expected.family(), Qt::CaseInsensitive), 0);
        QCOMPARE(screen.families(),
                 substitutes.mid(substitutes.indexOf(screen.families().first())));
    }
    QCOMPARE(screenFont(family).families(), screen.families()); // kept, not looked up again
}

void tst_ScreenFont::keepsNamesWithoutSubstitutes()
{
    for (const QString &family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma"),
                                  QStringLiteral("No Such Family ZEP"), QString()})
        QCOMPARE(screenFont(family).families(), QFont(family).families());
}

QTEST_MAIN(tst_ScreenFont)
#include "tst_screenfont.moc"
