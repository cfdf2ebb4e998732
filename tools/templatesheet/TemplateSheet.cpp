// Draws every built-in template as the label view draws it, one dot one pixel, on one contact
// sheet captioned with each template's resource number and button texts:
//   templatesheet OUTPUT.png
// A ribbon's templates show their variables in that ribbon's language; each ribbon's panel
// starts a row of its own.

#include "label/QuilletDoc.h"
#include "label/TemplateResources.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int kColumns = 5;
constexpr int kMargin = 24;
constexpr int kCellWidth = 520; // the widest label and a gap
constexpr int kCaption = 36;
constexpr int kRowGap = 20;

struct Ribbon
{
    int lcid;
    UiLanguage language;
};

Ribbon RibbonOf(TemplateRibbon ribbon)
{
    switch (ribbon) {
    case TemplateRibbon::TraditionalChinese:
        return { 1028, UiLanguage::TraditionalChinese };
    case TemplateRibbon::SimplifiedChinese:
        return { 2052, UiLanguage::SimplifiedChinese };
    case TemplateRibbon::Western:
        break;
    }
    return { Locale::kEnglishUS, UiLanguage::English };
}

QString Caption(const BuiltInTemplate& t)
{
    QString caption = QStringLiteral("%1  %2").arg(t.resource).arg(t.EnglishText());
    if (t.ribbon != TemplateRibbon::Western)
        caption += QStringLiteral("  ")
            + UiText(("quillet." + t.ButtonName()).toStdString(), RibbonOf(t.ribbon).language);
    return caption;
}

// The label drawn as the view draws it, in the language of the ribbon that offers it.
QImage DrawTemplate(const BuiltInTemplate& t)
{
    const std::optional<QByteArray> bytes = TemplateBytes(t.resource);
    CQuilletDoc doc;
    if (!bytes || doc.Read(*bytes, LabelForm::Template) != ReadStatus::Ok)
        return {};
    SelectCatalogueLanguage(RibbonOf(t.ribbon).lcid);
    LayoutLabel(doc);
    const QImage image = RenderLabel(doc, { false, std::nullopt });
    SelectCatalogueLanguage(Locale::kEnglishUS);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: templatesheet OUTPUT.png\n");
        return 2;
    }
    InstallFontSubstitutions();

    // Each ribbon's panel of a kind on rows of its own.
    struct Cell
    {
        const BuiltInTemplate* t;
        QImage label;
    };
    std::vector<std::vector<Cell>> rows;
    const BuiltInTemplate* previous = nullptr;
    bool ok = true;
    for (const BuiltInTemplate& t : BuiltInTemplates()) {
        const QImage label = DrawTemplate(t);
        if (label.isNull()) {
            std::fprintf(stderr, "template %d cannot be read\n", t.resource);
            ok = false;
            continue;
        }
        if (!previous || previous->kind != t.kind || previous->ribbon != t.ribbon
            || rows.back().size() == kColumns)
            rows.emplace_back();
        rows.back().push_back({ &t, label });
        previous = &t;
    }

    std::vector<int> rowHeights;
    for (const std::vector<Cell>& row : rows) {
        int height = 0;
        for (const Cell& cell : row)
            height = std::max(height, cell.label.height());
        rowHeights.push_back(kCaption + height + kRowGap);
    }
    const int height = std::accumulate(rowHeights.begin(), rowHeights.end(), 2 * kMargin);
    QImage sheet(2 * kMargin + kColumns * kCellWidth, height, QImage::Format_RGB32);
    sheet.fill(QColor(204, 213, 228)); // the view's colour around a label
    QPainter painter(&sheet);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    int top = kMargin;
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < rows[row].size(); ++column) {
            const Cell& cell = rows[row][column];
            const QPoint origin(kMargin + int(column) * kCellWidth, top);
            painter.setPen(Qt::black);
            painter.drawText(QRect(origin, QSize(kCellWidth, kCaption)), Qt::AlignLeft | Qt::AlignVCenter,
                Caption(*cell.t));
            const QPoint at = origin + QPoint(0, kCaption);
            painter.drawImage(at, cell.label);
            painter.setPen(QColor(90, 90, 90));
            painter.drawRect(QRect(at - QPoint(1, 1), cell.label.size() + QSize(1, 1)));
        }
        top += rowHeights[row];
    }
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return ok ? 0 : 1;
}
