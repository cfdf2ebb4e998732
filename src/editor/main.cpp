#include "editor/widgets/LabelSummaryWindow.h"
#include "preview/WindowsFont.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/UserValueStore.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    InstallFontSubstitutions();
    Locale::SetCurrent(Locale::FromEnvironment());
    SelectCatalogueLanguage(Locale::Current());
    StoreLoad();

    LabelSummaryWindow window;
    const QStringList args = app.arguments();
    if (args.size() > 1)
        window.OpenFile(args[1]);
    window.show();
    return app.exec();
}
