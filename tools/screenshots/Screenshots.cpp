// Draws the programs' windows as a user sees them into PNG files, for the documentation:
//   screenshots OUTPUT-FOLDER [FIXTURE-FOLDER]
// It runs on any Qt platform; under the offscreen one it needs no display.

#include "comm/PortDiscovery.h"
#include "comm/widgets/DownloadFormat.h"
#include "editor/EditorSettings.h"
#include "editor/widgets/MainFrame.h"
#include "preview/WindowsFont.h"
#include "variables/Locale.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool Save(QWidget& window, const QDir& folder, const QString& name)
{
    window.show();
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "%s: cannot be written\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile; // the windows' settings go here, not into the user's profile
    qputenv("XDG_CONFIG_HOME", profile.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT-FOLDER [FIXTURE-FOLDER]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QDir fixtures(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("tests/fixtures"));
    InstallFontSubstitutions();
    Locale::SetCurrent(Locale::kEnglishUS);

    bool ok = true;
    CMainFrame frame(QuilletSettings {}, [](const QString&, const QStringList&) { return true; });
    frame.OpenFile(fixtures.filePath(QStringLiteral("label/all_kinds.klb")));
    frame.resize(1600, 760);
    ok &= Save(frame, out, QStringLiteral("main-window.png"));

    CDownloadFormat download(frame.Document(), EnumerateSerialPorts());
    ok &= Save(download, out, download.IsCompact() ? QStringLiteral("download-dialog-compact.png") : QStringLiteral("download-dialog-full.png"));
    download.ToggleCompact();
    ok &= Save(download, out, download.IsCompact() ? QStringLiteral("download-dialog-compact.png") : QStringLiteral("download-dialog-full.png"));
    return ok ? 0 : 1;
}
