#include "plu/widgets/DalvexApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Dalvex"));
    QApplication::setApplicationName(QStringLiteral("Dalvex"));
    // The desktop entry installed as dalvex.desktop: its icon goes with the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("dalvex"));
    return CDalvexApp().Run();
}
