#include "comm/widgets/DownloadFormat.h"
#include "editor/EditorSettings.h"
#include "editor/widgets/MainFrame.h"
#include "preview/WindowsFont.h"
#include "startup/ProgramOptions.h"
#include "startup/Startup.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/UserValueStore.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<ProgramAnswer> answer
        = AnswerProgramOptions(ProgramArguments(argc, argv), QStringLiteral("quillet"),
            QStringLiteral("usage: quillet [LABEL.KLB | TEMPLATE.KLT]\n"
                           "       quillet --help | --version\n"
                           "Opens the label editor, with the label or template given.")))
        return PrintAnswer(*answer);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    // The desktop entry installed as quillet.desktop: its icon goes with the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
    InstallFontSubstitutions();

    const QuilletSettings settings = QuilletSettings::Load(QuilletProfile());
    g_nPortIndex = settings.port;
    g_nBaudIndex = settings.baud;
    g_strPortPath = settings.portPath;
    const int language = ChooseStartupLanguage(settings.language, Locale::FromEnvironment());
    Locale::SetCurrent(language);
    InstallToolkitTranslations(language);
    SelectCatalogueLanguage(language);
    StoreLoad();

    CMainFrame window(settings);
    // The one argument: a label or template to open; an empty one (after a restart of a label
    // never saved) starts a new label.
    const QStringList args = app.arguments();
    if (args.size() > 1 && !args[1].isEmpty())
        window.OpenFile(args[1]);
    window.show();
    return app.exec();
}
