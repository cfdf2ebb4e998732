// Draws the programs' windows as a user sees them into PNG files, for the documentation:
//   screenshots OUTPUT-FOLDER [FIXTURE-FOLDER]
// It runs on any Qt platform; under the offscreen one it needs no display.

#include "comm/PortDiscovery.h"
#include "comm/widgets/DownloadFormat.h"
#include "controls/widgets/ListCtrlEx.h"
#include "editor/EditorSettings.h"
#include "editor/TemplateButtons.h"
#include "editor/widgets/MainFrame.h"
#include "editor/widgets/PrinterPreviewDlg.h"
#include "editor/widgets/QuilletView.h"
#include "plu/widgets/DalvexDlg.h"
#include "preview/WindowsFont.h"
#include "userlabel/widgets/OstrelDlg.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/TextEncoding.h"
#include "variables/UserValueStore.h"
#include "variables/widgets/EditValueDlg.h"
#include "variables/widgets/PrintEdit.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

bool Save(QWidget& window, const QDir& folder, const QString& name)
{
    window.window()->show();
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

namespace {

// "main-window.png" for English, "main-window-de.png" for German.
QString Named(QStringView name, const QString& suffix)
{
    return name.toString() + suffix + QStringLiteral(".png");
}

// The property grid's text editor holding a net weight with its unit and a date, the weight and
// the unit selected; the variables are named in the locale's language.
bool DrawPrintEdit(int lcid, const QString& suffix, const QDir& out)
{
    SelectCatalogueLanguage(lcid);
    CPrintEdit edit;
    edit.setText(QStringLiteral("Net ") + VariableEscape(0x04) + QStringLiteral(" ") + VariableEscape(0x10)
        + QStringLiteral("  Packed ") + ExpandCompositeCode(1032));
    edit.setSelection(4, 21);
    edit.resize(460, 30);
    const bool ok = Save(edit, out, Named(u"printedit", suffix));
    SelectCatalogueLanguage(Locale::kEnglishUS);
    return ok;
}

// The variable values dialog with values of the user's for the PLU number and the article name,
// the variables named in the locale's language. The store lives in the scratch folder.
bool DrawEditValueDlg(int lcid, const QString& suffix, const QDir& out, const QTemporaryDir& profile)
{
    SelectCatalogueLanguage(lcid);
    StoreLoad(profile.filePath(QStringLiteral("EditValue")));
    StoreClear();
    StoreSet(VariableName(0x5D), QStringLiteral("12345678"));
    StoreSet(VariableName(0x5F), QStringLiteral("Hex bolt M8"));
    CEditValueDlg dialog;
    const bool ok = Save(dialog, out, Named(u"variable-edit", suffix));
    StoreClear();
    SelectCatalogueLanguage(Locale::kEnglishUS);
    return ok;
}

// Dalvex with a table sorted by its PLU numbers, the new row still at the bottom, and the box
// that Download shows for the rows the scale cannot take.
bool DrawDalvexBadRows(int lcid, const QString& suffix, const QDir& out, const QTemporaryDir& profile)
{
    const QByteArray csv = "PLU,Weight,Id,Name,Spec\n"
                           "1,2.5,200001,Screw M3,Steel\n2000,0.8,200002,Nut M3,Steel\n"
                           "3,0,200003,Bracket,Zinc\n4,1.2,200004,Washer M3,Steel\nx,-1,200005,Hinge,Brass\n";
    const QString path = profile.filePath(QStringLiteral("bad.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        return false;
    file.close();
    DalvexSettings settings;
    settings.pluMode = 1;
    settings.language = lcid;
    CDalvexDlg dalvex(settings, {}, [](const QString&, const QStringList&) { return true; });
    dalvex.ImportTable(path);
    dalvex.resize(900, 420);
    dalvex.List()->SortByColumn(CPluTable::COL_PLU, Qt::DescendingOrder);
    bool ok = Save(dalvex, out, Named(u"dalvex-sorted", suffix));
    bool shown = false;
    dalvex.Download();
    // Armed after the box's own queued call, so that the box is open when this runs.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = true;
            ok &= Save(*box, out, Named(u"dalvex-bad-rows", suffix));
            box->accept();
        }
    });
    QApplication::processEvents();
    return ok && shown;
}

// The user-label program released with the fixture template, as a shop owner first sees it.
bool DrawOstrel(const QDir& out, const QDir& fixtures, const QTemporaryDir& profile)
{
    Locale::SetCurrent(Locale::kEnglishUS);
    QFile file(fixtures.filePath(QStringLiteral("label/all_kinds.klt")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString error;
    std::optional<UserLabel> label
        = UserLabel::FromPayload({ file.readAll(), QStringLiteral("0"), QStringLiteral("Shop") }, &error);
    if (!label) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    QSettings settings(profile.filePath(QStringLiteral("Ostrel.ini")), QSettings::IniFormat);
    COstrelDlg window(std::move(*label), EnumerateSerialPorts(), settings);
    return Save(window, out, QStringLiteral("ostrel.png"));
}

// Every window under one locale, as a user of that language sees it at its default size.
bool DrawAll(
    int lcid, const QString& suffix, const QDir& out, const QDir& fixtures, const QTemporaryDir& profile)
{

    Locale::SetCurrent(lcid);
    bool ok = true;
    CMainFrame frame(QuilletSettings {}, [](const QString&, const QStringList&) { return true; });
    frame.OpenFile(fixtures.filePath(QStringLiteral("label/all_kinds.klb")));
    frame.resize(1600, 760);
    ok &= Save(frame, out, Named(u"main-window", suffix));
    frame.Label().SetCurrentObject(2); // the grid showing the barcode
    ok &= Save(frame, out, Named(u"main-window-object", suffix));
    frame.Label().SetCurrentObject(-1);
    {
        CPrinterPreviewDlg preview(frame.Document());
        ok &= Save(preview, out, Named(u"printer-preview", suffix));
    }
    // The smallest window the ribbon is laid out for: panels that do not fit are collapsed.
    frame.resize(1024, 700);
    ok &= Save(frame, out, Named(u"main-window-1024", suffix));
    frame.resize(1600, 760);

    // Editing at 200 %: two objects selected and a rubber band being drawn over others.
    CQuilletView& view = *frame.View();
    view.SetZoom(200);
    frame.Label().SetSelection({ 0, 3 }, 3);
    const auto mouse = [&view](QEvent::Type type, QPoint dot, Qt::MouseButtons buttons) {
        const QPoint at = view.ToViewport(dot);
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(view.viewport(), &event);
    };
    mouse(QEvent::MouseButtonPress, { 200, 95 }, Qt::LeftButton);
    mouse(QEvent::MouseMove, { 330, 180 }, Qt::LeftButton);
    ok &= Save(frame, out, Named(u"editing-200", suffix));
    mouse(QEvent::MouseButtonRelease, { 330, 180 }, Qt::NoButton);
    view.SetZoom(100);

    // The property grid showing the paper, a text, a barcode and a picture, and in template mode.
    auto* pane = frame.findChild<QDockWidget*>();
    const struct
    {
        int object;
        QStringView name;
    } shown[]
        = { { -1, u"grid-paper" }, { 0, u"grid-text" }, { 2, u"grid-barcode" }, { 4, u"grid-picture" } };
    for (const auto& s : shown) {
        frame.Label().SetCurrentObject(s.object);
        ok &= Save(*pane, out, Named(s.name, suffix));
    }
    QuilletSettings templateMode;
    templateMode.editMode = 1;
    CMainFrame templates(templateMode, [](const QString&, const QStringList&) { return true; });
    templates.OpenFile(fixtures.filePath(QStringLiteral("label/all_kinds.klt")));
    templates.resize(1600, 760);
    templates.Label().SetCurrentObject(0);
    ok &= Save(*templates.findChild<QDockWidget*>(), out, Named(u"grid-template", suffix));
    // Template mode with the first weighing template of the language's ribbon open.
    const std::vector<TemplateButton> weighing
        = TemplateButtons(LanguageOfLocale(lcid), TemplateKind::Weighing);
    if (!weighing.empty() && templates.OpenBuiltInTemplate(weighing.front().resource))
        ok &= Save(templates, out, Named(u"template-mode", suffix));

    CDownloadFormat download(frame.Document(), EnumerateSerialPorts());
    ok &= Save(download, out,
        Named(download.IsCompact() ? u"download-dialog-compact" : u"download-dialog-full", suffix));
    download.ToggleCompact();
    ok &= Save(download, out,
        Named(download.IsCompact() ? u"download-dialog-compact" : u"download-dialog-full", suffix));

    // Dalvex in both modes, with a few rows of a shop's table.
    const QList<std::pair<int, QByteArray>> tables = {
        { 0,
            "\xef\xbb\xbfPLU,Price,Id,Name,Spec,Remark,Days,ByQuantity\n"
            "1,12.50,100001,Apples,Class I,Fresh,7,0\n2,3.20,100002,Bread,500 g,,2,1\n"
            "3,25.00,100003,\xe7\x89\x9b\xe8\x82\x89,1 kg,Chilled,5,0\n4,1.99,100004,Milk,1 l,,10,1\n" },
        { 1,
            "\xef\xbb\xbfPLU,Weight,Id,Name,Spec,Hi,Lo\n"
            "1,2.5,200001,Screw M3,Steel,105,95\n2,0.8,200002,\xe8\x9e\xba\xe6\xaf\x8d M3,Steel,,\n"
            "3,12,200003,Bracket,Zinc,12,8\n" },
    };
    for (const auto& [mode, csv] : tables) {
        const QString path = profile.filePath(QStringLiteral("table.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
            return false;
        file.close();
        DalvexSettings settings;
        settings.pluMode = mode;
        settings.language = lcid;
        CDalvexDlg dalvex(
            settings, EnumerateSerialPorts(), [](const QString&, const QStringList&) { return true; });
        dalvex.ImportTable(path);
        dalvex.resize(900, 420);
        ok &= Save(dalvex, out, Named(mode == 0 ? u"dalvex-pricing" : u"dalvex-counting", suffix));
    }
    ok &= DrawDalvexBadRows(lcid, suffix, out, profile);
    ok &= DrawPrintEdit(lcid, suffix, out);
    ok &= DrawEditValueDlg(lcid, suffix, out, profile);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile; // the windows' settings go here, not into the user's profile
    qputenv("XDG_CONFIG_HOME", profile.path().toUtf8());
    qputenv("XDG_DATA_HOME", profile.filePath(QStringLiteral("data")).toUtf8());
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
    bool ok = DrawAll(Locale::kEnglishUS, QString(), out, fixtures, profile);
    ok &= DrawAll(1031, QStringLiteral("-de"), out, fixtures, profile);
    ok &= DrawAll(1028, QStringLiteral("-zh_TW"), out, fixtures, profile);
    ok &= DrawOstrel(out, fixtures, profile);
    return ok ? 0 : 1;
}
