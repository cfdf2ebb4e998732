#include "printer/Unprintable.h"

#include "printer/PrinterModels.h"
#include "variables/TextEncoding.h"
#include "variables/UiText.h"

#include <algorithm>

#include <string_view>

namespace {

// A QR code whose data the scale fills in: the GoDEX command announces the data's length as
// compiled, each variable counted by its name, and the printer reads that many bytes of the
// values the scale puts in.
bool IsQrCodeWithVariables(const CPrintContentType& object)
{
    return object.IsQrCode() && HoldsVariables(object.m_strText);
}

// A text that shows characters beyond Latin-1 through variables: ZPL's resident fonts have no
// such glyphs, and the text cannot go as a picture since the scale fills the variables in.
bool ShowsGlyphsBeyondLatin1ThroughVariables(const CPrintContentType& object)
{
    if (!HoldsVariables(object.m_strText))
        return false;
    const QString shown = PreviewText(object.m_strText);
    return std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// What a model has no command for: objects of the kind (and, where the row says, of the
// condition) lose what the row says; the reason is the "unprintable" text of the key, the
// object's index filled in.
struct LossRow
{
    int model;
    qint32 kind;
    PrintLoss loss;
    std::string_view text;
    bool (*applies)(const CPrintContentType&) = nullptr;
};

// The byte protocol has no picture command (text pictures and fixed QR codes are sent as
// pictures), no reverse area and no readable flag for barcodes; EZPL has no eraser.
constexpr LossRow kLosses[] = {
    { MODEL_MINYOU, KIND_PICTURE, PrintLoss::Whole, "unprintable.minyouPicture" },
    { MODEL_MINYOU, KIND_TEXTPIC, PrintLoss::Whole, "unprintable.minyouTextPicture" },
    { MODEL_MINYOU, KIND_FIXEDQR, PrintLoss::Whole, "unprintable.minyouFixedQr" },
    { MODEL_MINYOU, KIND_REVERSE, PrintLoss::Whole, "unprintable.minyouReverse" },
    { MODEL_MINYOU, KIND_BARCODE, PrintLoss::Digits, "unprintable.minyouDigits" },
    { MODEL_GODEX, KIND_ERASER, PrintLoss::Whole, "unprintable.godexEraser" },
    { MODEL_GODEX, KIND_BARCODE, PrintLoss::Content, "unprintable.godexQrVariables", IsQrCodeWithVariables },
    { kZplModel, KIND_TEXT, PrintLoss::Content, "unprintable.zplGlyphsThroughVariables",
        ShowsGlyphsBeyondLatin1ThroughVariables },
};

// Whether the view draws what the loss takes away: readable digits are drawn under linear
// barcodes that ask for them (the layout clears the flag where a type has none).
bool Loses(const CPrintContentType& object, PrintLoss loss)
{
    switch (loss) {
    case PrintLoss::Whole:
    case PrintLoss::Content:
        return true;
    case PrintLoss::Digits:
        return object.m_bReadable != 0 && !object.IsQrCode();
    }
    return false;
}

} // namespace

std::vector<UnprintableObject> UnprintableObjects(const CQuilletDoc& doc, UiLanguage language)
{
    std::vector<UnprintableObject> found;
    const int model = doc.m_paper.m_nPrinter;
    for (int i = 0; i < int(doc.m_objects.size()); ++i) {
        const CPrintContentType& object = doc.m_objects[size_t(i)];
        for (const LossRow& row : kLosses) {
            if (row.model == model && row.kind == object.m_nKind && Loses(object, row.loss)
                && (row.applies == nullptr || row.applies(object))) {
                found.push_back({ i, row.loss, UiText(row.text, language).arg(i) });
                break;
            }
        }
    }
    return found;
}

QStringList UnprintableLines(const std::vector<UnprintableObject>& objects, UiLanguage language)
{
    if (objects.empty())
        return {};
    QStringList lines { UiText("unprintable.heading", language) };
    for (const UnprintableObject& object : objects)
        lines << object.reason;
    return lines;
}

QString UnprintableQuestion(UiLanguage language)
{
    return UiText("unprintable.question", language);
}
