#include "plu/widgets/DalvexApp.h"

#include "comm/PortDiscovery.h"
#include "plu/DalvexSettings.h"
#include "plu/widgets/DalvexDlg.h"
#include "startup/Startup.h"
#include "variables/Locale.h"

int CDalvexApp::Run()
{
    const DalvexSettings settings = DalvexSettings::Load(DalvexProfile());
    // The same rule as Quillet's: the stored choice, else a supported system locale, else English.
    Locale::SetCurrent(ChooseStartupLanguage(settings.language, Locale::FromEnvironment()));
    InstallToolkitTranslations(Locale::Current());
    CDalvexDlg window(settings, EnumerateSerialPorts());
    window.exec();
    return 0;
}
