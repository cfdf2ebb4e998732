#include "plu/widgets/DalvexApp.h"
#include "startup/ProgramOptions.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<ProgramAnswer> answer
        = AnswerProgramOptions(ProgramArguments(argc, argv), QStringLiteral("dalvex"),
            QStringLiteral(
                "usage: dalvex\n"
                "       dalvex --help | --version\n"
                "Opens the PLU table window; dalvex-cli downloads and converts tables without one.")))
        return PrintAnswer(*answer);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Dalvex"));
    QApplication::setApplicationName(QStringLiteral("Dalvex"));
    // The desktop entry installed as dalvex.desktop: its icon goes with the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("dalvex"));
    return CDalvexApp().Run();
}
