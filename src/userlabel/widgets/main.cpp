// Ostrel: the user-label program that Quillet releases with a label template inside. Without
// options it opens its window; with them it runs its command line (cli/OstrelCli.h).

#include "cli/OstrelCli.h"
#include "comm/PortDiscovery.h"
#include "preview/WindowsFont.h"
#include "startup/Startup.h"
#include "userlabel/UserLabel.h"
#include "userlabel/UserLabelSettings.h"
#include "userlabel/widgets/OstrelDlg.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>

int main(int argc, char* argv[])
{
    if (OstrelCli::WantsCommandLine(argc, argv))
        return OstrelCli::Run(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(kUserLabelProfileName);
    QApplication::setApplicationName(kUserLabelProfileName);
    InstallFontSubstitutions();
    const int lcid = Locale::FromEnvironment();
    Locale::SetCurrent(lcid);
    InstallToolkitTranslations(lcid);
    SelectCatalogueLanguage(lcid);

    QString error;
    std::optional<UserLabel> label = UserLabel::Load(QCoreApplication::applicationFilePath(), &error);
    if (!label) {
        QMessageBox::critical(nullptr, kUserLabelProfileName, error);
        return 1;
    }
    QSettings profile;
    COstrelDlg window(std::move(*label), EnumerateSerialPorts(), profile);
    window.show();
    return app.exec();
}
