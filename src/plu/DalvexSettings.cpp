#include "plu/DalvexSettings.h"

#include "comm/PortChoice.h"
#include "variables/TextEncoding.h"

namespace {

const QString kSetSection = QStringLiteral("[SET]");

void SaveValue(QSettings& profile, const QString& key, int value)
{
    profile.beginGroup(kSetSection);
    profile.setValue(key, value);
    profile.endGroup();
    profile.sync();
}

} // namespace

DalvexSettings DalvexSettings::Load(QSettings& profile)
{
    DalvexSettings settings;
    profile.beginGroup(kSetSection);
    settings.port = profile.value(QStringLiteral("PORT"), 0).toInt();
    settings.baud = profile.value(QStringLiteral("BPS"), kDefaultBaudIndex).toInt();
    settings.pluMode = profile.value(QStringLiteral("PLUMODE"), 1).toInt();
    settings.limits = profile.value(QStringLiteral("LIMMODE"), 0).toInt();
    settings.language = profile.value(QStringLiteral("Language"), 0).toInt();
    profile.endGroup();
    settings.portPath = LoadTypedPort(profile);
    settings.windowGeometry = profile.value(QStringLiteral("Window/Geometry")).toByteArray();
    return settings;
}

void DalvexSettings::SavePortAndBaud(QSettings& profile, int port, int baud, const QString& typedPort)
{
    SaveValue(profile, QStringLiteral("PORT"), port);
    SaveValue(profile, QStringLiteral("BPS"), baud);
    SaveTypedPort(profile, typedPort);
}

void DalvexSettings::SaveWindowGeometry(QSettings& profile, const QByteArray& geometry)
{
    profile.setValue(QStringLiteral("Window/Geometry"), geometry);
    profile.sync();
}

void DalvexSettings::SavePluMode(QSettings& profile, int pluMode)
{
    SaveValue(profile, QStringLiteral("PLUMODE"), pluMode);
}

void DalvexSettings::SaveLimits(QSettings& profile, int limits)
{
    SaveValue(profile, QStringLiteral("LIMMODE"), limits);
}

void DalvexSettings::SaveLanguage(QSettings& profile, int language)
{
    SaveValue(profile, QStringLiteral("Language"), language);
}

QSettings& DalvexProfile()
{
    static QSettings profile(QStringLiteral("Dalvex"), QStringLiteral("Dalvex"));
    return profile;
}

const QStringList& DalvexBaudRates()
{
    static const QStringList rates = { "4800", "9600", "19200", "38400", "56000", "57600", "115200" };
    return rates;
}

const QStringList& DalvexCodePageChoices()
{
    static const QStringList choices = { "default", "GBK", "BIG5", "UTF-8" };
    return choices;
}

int TextCodePageOfChoice(int index, int lcid)
{
    switch (index) {
    case 0:
        return LocaleTextCodePage(lcid);
    case 1:
        return 936;
    case 2:
        return 950;
    case 3:
        return 65001;
    default:
        return 0;
    }
}
