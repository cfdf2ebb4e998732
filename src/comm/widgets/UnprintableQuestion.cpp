#include "comm/widgets/UnprintableQuestion.h"

#include "printer/Unprintable.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QMessageBox>

QString UnprintableQuestionText(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    QString items;
    for (const QString& line : lines.mid(1))
        items += QStringLiteral("<li>") + line.toHtmlEscaped() + QStringLiteral("</li>");
    return QStringLiteral("<p>%1</p><ul>%2</ul><p>%3</p>")
        .arg(lines.front().toHtmlEscaped(), items, UnprintableQuestion(Locale::Language()).toHtmlEscaped());
}

bool AskGoOnDespiteUnprintable(QWidget* parent, const QStringList& lines)
{
    QMessageBox box(QMessageBox::Question, UiText("unprintable.title"), UnprintableQuestionText(lines),
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::RichText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}
