#include "userlabel/ReleaseProgram.h"

#include "label/Release.h"
#include "variables/UiText.h"

#include <QResource>

// The program is compiled into this static library (see CMakeLists.txt). A resource in a static
// library reaches a program only when something there names its initialiser: this does.
static void InitProgramResource()
{
    Q_INIT_RESOURCE(ostrel_program);
}

QByteArrayView CarriedUserLabelProgram()
{
    // Stored uncompressed, the bytes are the resource's own, in the program's image: nothing is
    // copied.
    static const QByteArray program = [] {
        InitProgramResource();
        return QResource(QStringLiteral(":/userlabel/ostrel")).uncompressedData();
    }();
    return program;
}

Result ReleaseProgram(const QByteArray& templateBytes, const QString& target, const QString& title, int lcid)
{
    const Result written = WriteReleasedProgram(
        CarriedUserLabelProgram(), { templateBytes, ReleaseCodePageText(lcid), title }, target);
    if (!written.ok)
        return written;
    return Result::Success(UiText("quillet.IDS_72") + target);
}
