#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The Release command's work without its window: the user-label program that this build made,
// carried in the resources, written out with the template inside (label/Release.h).

// The user-label program as built, without a payload.
QByteArrayView CarriedUserLabelProgram();

// Writes the carried program to target with templateBytes (a saved .KLT file), the code page
// text of the locale and the title behind it, replacing whatever the target held. The window
// asks about an existing target, saves the document and reads its bytes first, and passes
// ReleaseTargetPath() of the chosen name and ReleaseTitle() of that as the title. On success
// the message is what the window shows: "Export success : " and the target, in the interface
// language. A template that does not read as the released program reads it is refused with the
// message the program would stop with, and the target is left as it was; a written program is
// read back as it reads itself at start, and one that does not read is removed, its message
// the failure's. A failure names the target and the reason, and leaves nothing half written.
Result ReleaseProgram(const QByteArray& templateBytes, const QString& target, const QString& title, int lcid);
