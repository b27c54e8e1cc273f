// The floor of the start-up benchmark: a bare Qt Widgets main window with a menu bar and a
// status bar, shown the way the program shows its main window.
#include "firstpaintreport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintReport::installIfAsked();
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("&File"));
    w.statusBar()->showMessage(QStringLiteral("Ready"));
    w.resize(1024, 768);
    w.show();
    return QApplication::exec();
}
