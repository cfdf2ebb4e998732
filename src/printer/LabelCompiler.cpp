#include "printer/LabelCompiler.h"

#include "printer/PrinterModels.h"
#include "printer/compiler/ProgramWriter.h"

QString CompileLabel(CQuilletDoc& doc, int labelNumber, int codePage)
{
    Compiler::ProgramWriter writer(doc, labelNumber, codePage);
    switch (doc.m_paper.m_nPrinter) {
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
