#include "label/PrintContentType.h"

#include <array>

QString KindName(qint32 kind)
{
    static constexpr std::array<const char*, 9> kNames = {
        "text", "bar", "barcode", "box", "picture", "eraser", "reverse", "textpic", "fixedqr",
    };
    if (kind >= KIND_TEXT && kind <= KIND_FIXEDQR)
        return QLatin1String(kNames[size_t(kind - KIND_TEXT)]);
    return QStringLiteral("kind%1").arg(kind);
}
