#include "userlabel/ReleaseProgram.h"

#include "label/QuilletDoc.h"
#include "label/Release.h"
#include "variables/UiText.h"

#include <QFile>
#include <QResource>

#include <optional>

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

namespace {

// What the program released to target would stop with when its template does not read.
std::optional<QString> TemplateProblem(const QByteArray& templateBytes, const QString& target)
{
    CQuilletDoc doc;
    const Result read = ReadCarriedTemplate(templateBytes, doc);
    if (read.ok)
        return std::nullopt;
    return UiText("ostrel.templateUnreadable").arg(target, read.message);
}

// What the program written to target would stop with at start, reading its own file.
std::optional<QString> ReleasedProgramProblem(const QString& target)
{
    QString error;
    const std::optional<ReleasePayload> payload = LoadCarriedPayload(target, &error);
    if (!payload)
        return error;
    return TemplateProblem(payload->templateBytes, target);
}

} // namespace

Result ReleaseProgram(const QByteArray& templateBytes, const QString& target, const QString& title, int lcid)
{
    // A template that would not read is refused before the target is touched.
    if (const std::optional<QString> problem = TemplateProblem(templateBytes, target))
        return Result::Failure(*problem);
    const Result written = WriteReleasedProgram(
        CarriedUserLabelProgram(), { templateBytes, ReleaseCodePageText(lcid), title }, target);
    if (!written.ok)
        return written;
    // Success is only a program that starts: one whose file does not read back goes.
    if (const std::optional<QString> problem = ReleasedProgramProblem(target)) {
        QFile::remove(target);
        return Result::Failure(*problem);
    }
    return Result::Success(UiText("quillet.IDS_72") + target);
}
