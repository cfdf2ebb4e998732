#include "label/PrintContentType.h"

#include <array>

QString KindName(qint32 kind)
{
    static constexpr std::array<const char*, 9> kNames = {
        "text",
        "bar",
        "barcode",
        "box",
        "picture",
        "eraser",
        "reverse",
        "textpic",
        "fixedqr",
    };
    if (kind >= KIND_TEXT && kind <= KIND_FIXEDQR)
        return QLatin1String(kNames[size_t(kind - KIND_TEXT)]);
    return QStringLiteral("kind%1").arg(kind);
}

QString ObjectName(qsizetype index, qint32 kind)
{
    return QStringLiteral("object %1 (%2)").arg(index).arg(KindName(kind));
}

QString PictureNameProblem(const QString& name)
{
    for (const QChar c : name) {
        QString what;
        if (c == u'"')
            what = QStringLiteral("a double quote");
        else if (c == u'\\')
            what = QStringLiteral("a backslash");
        else if (c.category() == QChar::Other_Control)
            what = ControlCharacterName(c.unicode());
        if (!what.isEmpty())
            return QStringLiteral("the picture name holds %1, which a printer program cannot carry")
                .arg(what);
    }
    return {};
}

QString ControlCharacterName(char32_t c)
{
    switch (c) {
    case 0x0A:
        return QStringLiteral("a line feed");
    case 0x0D:
        return QStringLiteral("a carriage return");
    default:
        return QStringLiteral("the control character U+%1")
            .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
    }
}
