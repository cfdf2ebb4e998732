#include "printer/ProgramExport.h"

#include "common/AtomicFile.h"
#include "printer/LabelCompiler.h"
#include "variables/CodePage.h"
#include "variables/TextEncoding.h"

QString ExportPath(const QString& chosen, bool byteFilter)
{
    const QString extension = byteFilter ? QStringLiteral(".bin") : QStringLiteral(".txt");
    return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

int ExportCodePage(int lcid)
{
    return LocaleTextCodePage(lcid);
}

Result ExportProgram(CQuilletDoc& doc, const QString& path, int lcid)
{
    const bool text = path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
    const int codePage = text ? CodePage::kUtf8 : ExportCodePage(lcid);
    const CompiledLabel compiled = CompileLabel(doc, 0, codePage);
    if (!compiled.refusal.isEmpty())
        return Result::Failure(compiled.refusal);
    KeepCompiledPictures(doc, compiled);
    const QString& program = compiled.program;
    QByteArray bytes;
    if (text) {
        bytes = QByteArray("\xFF\xFE", 2)
            + QByteArray(reinterpret_cast<const char*>(program.utf16()), program.size() * 2);
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the text form is UTF-16LE");
    } else {
        bytes = ProgramToDownloadBytes(program, codePage, kExportCapacity);
        if (bytes.isEmpty())
            return Result::Failure(QStringLiteral("the label compiles to no bytes"));
    }
    const Result written = WriteFileAtomically(path, bytes);
    if (!written.ok)
        return Result::Failure(QStringLiteral("%1: %2").arg(path, written.message));
    return Result::Success(text ? QStringLiteral("Export success : ") + path : path);
}
