#include "plu/widgets/DalvexApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Dalvex"));
    QApplication::setApplicationName(QStringLiteral("Dalvex"));
    return CDalvexApp().Run();
}
