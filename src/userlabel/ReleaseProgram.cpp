#include "userlabel/ReleaseProgram.h"

#include "label/Release.h"
#include "variables/UiText.h"

#include <QFile>
#include <QResource>

// The program is compiled into this static library (see CMakeLists.txt). A resource in a static
// library reaches a program only when something there names its initialiser: this does.
static void InitProgramResource()
{
    Q_INIT_RESOURCE(ostrel_program);
}

QByteArrayView CarriedUserLabelProgram()
{
    static const QByteArrayView program = [] {
        InitProgramResource();
        // Stored uncompressed: the bytes are the resource's own, mapped with the library.
        const QResource resource(QStringLiteral(":/userlabel/ostrel"));
        return QByteArrayView(reinterpret_cast<const char*>(resource.data()), resource.size());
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
