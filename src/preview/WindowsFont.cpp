#include "preview/WindowsFont.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

QString SongFace()
{
    return QStringLiteral("宋体");
}

void InstallFontSubstitutions()
{
    // A Song/Ming face for "宋体"; without it fontconfig would pick a sans face.
    for (const QString& face : { SongFace(), QStringLiteral("SimSun"), QStringLiteral("NSimSun") })
        QFont::insertSubstitutions(
            face, QStringList { QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei") });
    QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList { QStringLiteral("Liberation Sans") });
}

QFont MakeCellFont(const QString& face, int cellHeight, int averageWidth, int weight, bool italic)
{
    QFont font(face);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setItalic(italic);
    // The 0 to 900 weight scale; 0 means the face's normal weight.
    font.setWeight(QFont::Weight(std::clamp(weight == 0 ? 400 : weight, 1, 1000)));
    // The largest pixel size whose ascent and descent fit the cell.
    const int height = std::max(1, std::abs(cellHeight));
    int pixels = height;
    for (;;) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        const qreal cell = metrics.ascent() + metrics.descent();
        if (cell <= height || pixels == 1)
            break;
        pixels = std::max(1, std::min(pixels - 1, int(std::floor(pixels * height / cell))));
    }
    if (averageWidth > 0) {
        const qreal average = QFontMetricsF(font).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(int(std::lround(100.0 * averageWidth / average)), 1, 4000));
    }
    return font;
}
