#include "preview/WindowsFont.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

QString SongFace() { return QStringLiteral("宋体"); }

void InstallFontSubstitutions()
{
    // A Song/Ming face for "宋体"; without it fontconfig would pick a sans face.
    for (const QString& face : { SongFace(), QStringLiteral("SimSun"), QStringLiteral("NSimSun") })
        QFont::insertSubstitutions(face, QStringList { QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei") });
    QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList { QStringLiteral("Liberation Sans") });
}

QFont MakeCellFont(const QString& face, int cellHeight, int averageWidth, int weight, bool italic)
{
    QFont font(face);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setItalic(italic);
    // The 0 to 900 weight scale; 0 means the face's normal weight.
    font.setWeight(QFont::Weight(std::clamp(weight == 0 ? 400 : weight, 1, 1000)));
    const int height = std::max(1, std::abs(cellHeight));
    font.setPixelSize(height);
    const QFontMetricsF natural(font);
    const qreal cell = natural.ascent() + natural.descent();
    if (cell > 0)
        font.setPixelSize(std::max(1, int(std::lround(height * height / cell))));
    if (averageWidth > 0) {
        const QFontMetricsF scaled(font);
        const qreal average = scaled.averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(int(std::lround(100.0 * averageWidth / average)), 1, 4000));
    }
    return font;
}
