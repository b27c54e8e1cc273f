// Writes the main window's fixture program directory for the end-to-end run of the program.
#include "mainwinfixture.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program dir> <source dir>\n", argv[0]);
        return 2;
    }
    return zep::test::writeMainWindowProgramDir(QString::fromLocal8Bit(argv[1]),
                                                QString::fromLocal8Bit(argv[2]))
               ? 0
               : 1;
}
