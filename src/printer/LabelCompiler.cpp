#include "printer/LabelCompiler.h"

#include "printer/PrinterModels.h"
#include "printer/PrinterProfile.h"
#include "printer/compiler/ProgramWriter.h"

#include <algorithm>

namespace {

QString CompileIn(Compiler::ProgramWriter& writer, PrinterLanguage language)
{
    switch (language) {
    case PrinterLanguage::Tspl:
        return Compiler::CompileTspl(writer);
    case PrinterLanguage::Epl:
        return Compiler::CompileEpl(writer);
    case PrinterLanguage::Minyou:
        return Compiler::CompileMinyou(writer);
    case PrinterLanguage::Godex:
        return Compiler::CompileGodex(writer);
    case PrinterLanguage::Zpl:
        return Compiler::CompileZpl(writer);
    case PrinterLanguage::None:
        break;
    }
    return {};
}

// The user-label program knows three languages: TSPL for models 0 and 1, EPL for 2 and 3, ZPL
// for 4.
PrinterLanguage UserLabelLanguage(int model)
{
    switch (model) {
    case MODEL_BUILTIN:
    case MODEL_GPXXXX:
        return PrinterLanguage::Tspl;
    case MODEL_ARGO:
    case MODEL_ZEBRA:
        return PrinterLanguage::Epl;
    case MODEL_RONGDA:
        return PrinterLanguage::Zpl;
    default:
        return PrinterLanguage::None;
    }
}

CompiledLabel Compile(Compiler::ProgramWriter& writer, const CQuilletDoc& doc, PrinterLanguage language)
{
    // A picture's name also goes to the printer with the picture, whatever the language.
    for (const CPrintContentType& object : doc.m_objects) {
        const QString problem
            = object.m_nKind == KIND_PICTURE ? PictureNameProblem(object.m_strText) : QString();
        if (!problem.isEmpty())
            writer.Refuse(object, problem);
    }
    CompiledLabel compiled;
    if (writer.Refusal().isEmpty())
        compiled.program = CompileIn(writer, language);
    if (!writer.Refusal().isEmpty())
        return { {}, {}, writer.Refusal() };

    const std::vector<CompiledPicture>& rendered = writer.Rendered();
    for (int i = 0; i < int(doc.m_objects.size()); ++i) {
        const auto drawn = std::find_if(
            rendered.begin(), rendered.end(), [i](const CompiledPicture& p) { return p.object == i; });
        if (drawn != rendered.end()) {
            compiled.pictures.push_back(*drawn);
            continue;
        }
        const CPrintContentType& object = doc.m_objects[size_t(i)];
        if (object.HasPictureToSend())
            compiled.pictures.push_back({ i, object.PictureName(), object.m_pData, false });
    }
    return compiled;
}

} // namespace

CompiledLabel CompileLabel(const CQuilletDoc& doc, int labelNumber, int codePage)
{
    Compiler::ProgramWriter writer(doc, labelNumber, codePage);
    return Compile(writer, doc, ProfileOf(doc.m_paper.m_nPrinter).language);
}

CompiledLabel CompileUserLabel(const CQuilletDoc& doc, int labelNumber, int codePage)
{
    Compiler::ProgramWriter writer(doc, labelNumber, codePage, Compiler::Dialect::UserLabel);
    return Compile(writer, doc, UserLabelLanguage(doc.m_paper.m_nPrinter));
}

void KeepCompiledPictures(CQuilletDoc& doc, const CompiledLabel& compiled)
{
    for (const CompiledPicture& picture : compiled.pictures) {
        if (!picture.rendered || picture.object < 0 || size_t(picture.object) >= doc.m_objects.size())
            continue;
        CPrintContentType& object = doc.m_objects[size_t(picture.object)];
        object.m_strPicName = picture.name;
        object.m_pData = picture.bmp;
    }
}
