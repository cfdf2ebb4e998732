#include "printer/LabelCompiler.h"

#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"

namespace {

QString CompileFor(Compiler::ProgramWriter& writer, int model)
{
    switch (model) {
    case MODEL_BUILTIN:
    case MODEL_GPXXXX:
    case MODEL_RONGDA:
    case MODEL_RONGDA_EX:
        return Compiler::CompileTspl(writer);
    case MODEL_ARGO:
    case MODEL_ZEBRA:
        return Compiler::CompileEpl(writer);
    case MODEL_MINYOU:
        return Compiler::CompileMinyou(writer);
    case MODEL_GODEX:
        return Compiler::CompileGodex(writer);
    case kZplModel:
        return Compiler::CompileZpl(writer);
    default:
        return {};
    }
}

} // namespace

QString CompileLabel(CQuilletDoc& doc, int labelNumber, int codePage, QString* error)
{
    Compiler::ProgramWriter writer(doc, labelNumber, codePage);
    // A picture's name also goes to the printer with the picture, whatever the language.
    for (const CPrintContentType& object : doc.m_objects) {
        const QString problem
            = object.m_nKind == KIND_PICTURE ? PictureNameProblem(object.m_strText) : QString();
        if (!problem.isEmpty())
            writer.Refuse(object, problem);
    }
    QString program = writer.Refusal().isEmpty() ? CompileFor(writer, doc.m_paper.m_nPrinter) : QString();
    if (writer.Refusal().isEmpty())
        return program;
    if (error)
        *error = writer.Refusal();
    return {};
}
