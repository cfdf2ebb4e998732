#include "userlabel/UserLabelSettings.h"

#include "comm/PortChoice.h"

namespace {
const QString kSetSection = QStringLiteral("[SET]");
} // namespace

UserLabelSettings UserLabelSettings::Load(QSettings& profile)
{
    UserLabelSettings settings;
    profile.beginGroup(kSetSection);
    settings.port = profile.value(QStringLiteral("PORT"), 0).toInt();
    settings.baud = profile.value(QStringLiteral("BPS"), kDefaultBaudIndex).toInt();
    profile.endGroup();
    settings.portPath = LoadTypedPort(profile);
    return settings;
}

void UserLabelSettings::SavePortAndBaud(QSettings& profile, int port, int baud, const QString& typedPort)
{
    profile.beginGroup(kSetSection);
    profile.setValue(QStringLiteral("PORT"), port);
    profile.setValue(QStringLiteral("BPS"), baud);
    profile.endGroup();
    SaveTypedPort(profile, typedPort);
    profile.sync();
}

const QStringList& UserLabelBaudRates()
{
    static const QStringList rates = { "1200", "2400", "4800", "9600", "19200", "38400", "56000", "115200" };
    return rates;
}
