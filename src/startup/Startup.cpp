#include "startup/Startup.h"

#include "variables/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "variables/Locale.h"

#include <QProcess>

bool IsSupportedLocale(int lcid)
{
    // The Chinese, German, French, Italian and Spanish locales; any other starts in English.
    return LanguageOfLocale(lcid) != UiLanguage::English;
}

int ChooseStartupLanguage(int storedLanguage, int systemLocale)
{
    if (storedLanguage != 0)
        return storedLanguage;
    return IsSupportedLocale(systemLocale) ? systemLocale : Locale::kEnglishUS;
}

bool RestartWithDocument(const Restarter& restarter, const QString& program, const QString& documentPath)
{
    return restarter(program, { documentPath });
}

Restarter DetachedRestarter()
{
    return [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

bool InstallToolkitTranslations(int lcid)
{
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = Locale::PosixName(lcid);
    if (!app || name.isEmpty() || LanguageOfLocale(lcid) == UiLanguage::English)
        return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
