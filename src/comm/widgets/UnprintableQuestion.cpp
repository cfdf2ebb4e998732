#include "comm/widgets/UnprintableQuestion.h"

#include "printer/Unprintable.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QMessageBox>

bool AskGoOnDespiteUnprintable(QWidget* parent, const QStringList& lines)
{
    const QString text = lines.join(u'\n') + QStringLiteral("\n\n") + UnprintableQuestion(Locale::Language());
    return QMessageBox::question(parent, UiText("unprintable.title"), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}
