#include "editor/PropertyRules.h"

#include "label/TemplateFields.h"
#include "printer/Pictures.h"
#include "printer/PrinterModels.h"
#include "variables/LeadingNumber.h"
#include "variables/UiText.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// The name and description string of each rule.
struct RuleTexts
{
    PropertyKey key;
    int name;
    int description;
};

constexpr RuleTexts kRuleTexts[] = {
    { PropertyKey::Printer, 30, 31 },
    { PropertyKey::Dpi300, 76, 77 },
    { PropertyKey::BlackLine, 81, 82 },
    { PropertyKey::PaperWidth, 4, 12 },
    { PropertyKey::PaperHeight, 5, 13 },
    { PropertyKey::Speed, 35, 36 },
    { PropertyKey::Density, 74, 75 },
    { PropertyKey::Direction, 44, 45 },
    { PropertyKey::Copies, 39, 40 },
    { PropertyKey::ForMadd, 37, 51 },
    { PropertyKey::X, 2, 18 },
    { PropertyKey::Y, 3, 19 },
    { PropertyKey::FontSize, 6, 14 },
    { PropertyKey::XZoom, 26, 28 },
    { PropertyKey::YZoom, 27, 29 },
    { PropertyKey::Font, 57, 58 },
    { PropertyKey::FontWeight, 61, 62 },
    { PropertyKey::Italics, 59, 60 },
    { PropertyKey::Width, 4, 12 },
    { PropertyKey::Height, 5, 13 },
    { PropertyKey::Thickness, 7, 15 },
    { PropertyKey::ErrorCorrection, 66, 67 },
    { PropertyKey::BarcodeType, 32, 33 },
    { PropertyKey::Readable, 22, 23 },
    { PropertyKey::Rotation, 24, 25 },
    { PropertyKey::Text, 8, 16 },
    { PropertyKey::Rename, 20, 21 },
    { PropertyKey::File, 11, 17 },
    { PropertyKey::Editable, 68, 70 },
    { PropertyKey::EditName, 69, 71 },
};

constexpr int kYes = 38;
constexpr int kNo = 50;
constexpr int kChooseBmp = 17;

const RuleTexts& TextsOf(PropertyKey key)
{
    return *std::find_if(
        std::begin(kRuleTexts), std::end(kRuleTexts), [key](const RuleTexts& t) { return t.key == key; });
}

const QStringList kLevels
    = { QStringLiteral("7%"), QStringLiteral("15%"), QStringLiteral("25%"), QStringLiteral("35%") };

QStringList Numbers(int from, int to, int step = 1)
{
    QStringList list;
    for (int n = from; n <= to; n += step)
        list << QString::number(n);
    return list;
}

QString Number(qint64 n)
{
    return QString::number(n);
}

// A typed number as the label stores it: the leading integer, cut to the field's range.
qint32 ReadNumber(const QString& text)
{
    return qint32(std::clamp<qint64>(
        LeadingInteger(text), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

class RowMaker
{
public:
    RowMaker(const CQuilletDoc& doc, UiLanguage language)
        : m_doc(doc)
        , m_language(language)
    {
    }

    PropertyRow Row(PropertyKey key, QString value, EntryMode mode, QStringList choices = {}) const
    {
        const RuleTexts& texts = TextsOf(key);
        return { key, GridText(texts.name, m_language), GridText(texts.description, m_language),
            std::move(value), std::move(choices), mode };
    }

    PropertyRow YesNo(PropertyKey key, bool yes) const
    {
        return Row(
            key, yes ? m_doc.m_strYes : m_doc.m_strNo, EntryMode::List, { m_doc.m_strYes, m_doc.m_strNo });
    }

private:
    const CQuilletDoc& m_doc;
    UiLanguage m_language;
};

QString LevelLabel(qint32 level)
{
    return level >= 0 && level < kLevels.size() ? kLevels[level] : Number(level);
}

QStringList ModelNames(UiLanguage language)
{
    QStringList names;
    for (const int model : ListedModels())
        names << ModelName(language, model);
    return names;
}

QStringList FontNames(int model)
{
    QStringList names;
    for (const FontRow& row : FontTable(model))
        names << QString::fromUtf16(row.name.data(), qsizetype(row.name.size()));
    return names;
}

QStringList BarcodeNames(int model)
{
    QStringList names;
    for (const BarcodeRow& row : BarcodeTable(model))
        names << QString::fromUtf16(row.name.data(), qsizetype(row.name.size()));
    return names;
}

QString FontSizeValue(const CPrintContentType& object, int model)
{
    const FontRow* row = FindFont(object.m_nFont, model);
    return row ? QString::fromUtf16(row->name.data(), qsizetype(row->name.size())) : Number(object.m_nFont);
}

bool IsObject(const CQuilletDoc& doc, int index)
{
    return index >= 0 && size_t(index) < doc.m_objects.size();
}

bool Any(std::initializer_list<qint32> kinds, qint32 kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

QString GridText(int id, UiLanguage language)
{
    return UiText("quillet.IDS_" + std::to_string(id), language);
}

PropertyGroup PaperGroup(const CQuilletDoc& doc, const PropertyContext& context)
{
    const RowMaker make(doc, context.language);
    const CPrintPaperType& paper = doc.m_paper;
    const int perMm = paper.DotsPerMm();
    PropertyGroup group { QStringLiteral("Paper"), {} };
    auto& rows = group.rows;
    rows.push_back(make.Row(PropertyKey::Printer, ModelName(context.language, paper.m_nPrinter),
        EntryMode::List, ModelNames(context.language)));
    if (!context.templateMode) {
        rows.push_back(make.YesNo(PropertyKey::Dpi300, paper.Is300Dpi()));
        rows.push_back(
            make.YesNo(PropertyKey::BlackLine, (paper.m_nFlags & CPrintPaperType::FLAG_BLACKLINE) != 0));
        rows.push_back(make.Row(
            PropertyKey::PaperWidth, Number(paper.m_nWidth / perMm), EntryMode::Digits, Numbers(40, 70, 10)));
        rows.push_back(make.Row(PropertyKey::PaperHeight, Number(paper.m_nHeight / perMm), EntryMode::Digits,
            Numbers(20, 80, 10)));
    }
    rows.push_back(make.Row(PropertyKey::Speed, Number(paper.m_nSpeed), EntryMode::List, Numbers(1, 8)));
    rows.push_back(make.Row(PropertyKey::Density, Number(paper.m_nDensity), EntryMode::List, Numbers(1, 15)));
    rows.push_back(
        make.Row(PropertyKey::Direction, Number(paper.m_nDirection), EntryMode::List, Numbers(0, 1)));
    rows.push_back(make.Row(PropertyKey::Copies, Number(paper.m_nCopies), EntryMode::Digits, Numbers(1, 12)));
    if (!context.templateMode) {
        rows.push_back(make.YesNo(PropertyKey::ForMadd, paper.m_bForMadd != 0));
        return group;
    }
    for (const TemplateField& field : TemplateFields(doc)) {
        if (field.picture)
            rows.push_back({ PropertyKey::TemplateField, field.name, GridText(kChooseBmp, context.language),
                field.value, {}, EntryMode::File });
        else
            rows.push_back({ PropertyKey::TemplateField, field.name, field.description, field.value, {},
                EntryMode::Text });
    }
    return group;
}

PropertyGroup ObjectGroup(const CQuilletDoc& doc, int index, const PropertyContext& context)
{
    PropertyGroup group { QStringLiteral("Property"), {} };
    if (!IsObject(doc, index))
        return group;
    const RowMaker make(doc, context.language);
    const CPrintContentType& object = doc.m_objects[size_t(index)];
    const qint32 kind = object.m_nKind;
    const int model = doc.m_paper.m_nPrinter;
    auto& rows = group.rows;
    rows.push_back(make.Row(PropertyKey::X, Number(object.m_nX), EntryMode::Digits));
    rows.push_back(make.Row(PropertyKey::Y, Number(object.m_nY), EntryMode::Digits));
    if (kind == KIND_TEXT) {
        rows.push_back(
            make.Row(PropertyKey::FontSize, FontSizeValue(object, model), EntryMode::List, FontNames(model)));
        rows.push_back(make.Row(PropertyKey::XZoom, Number(object.m_nXZoom), EntryMode::List, Numbers(1, 8)));
        rows.push_back(make.Row(PropertyKey::YZoom, Number(object.m_nYZoom), EntryMode::List, Numbers(1, 8)));
    }
    if (context.templateMode)
        return group;
    if (kind == KIND_TEXTPIC) {
        rows.push_back(make.Row(PropertyKey::Font, object.m_strFont, EntryMode::List, doc.m_astrFonts));
        rows.push_back(
            make.Row(PropertyKey::FontWeight, Number(object.m_nFont), EntryMode::List, Numbers(0, 900, 100)));
        rows.push_back(make.YesNo(PropertyKey::Italics, object.m_nCodeType != 0));
    }
    const QStringList sizes = kind == KIND_TEXTPIC ? Numbers(1, 128) : QStringList();
    if (Any({ KIND_BAR, KIND_BOX, KIND_ERASER, KIND_REVERSE, KIND_TEXTPIC }, kind))
        rows.push_back(make.Row(PropertyKey::Width, Number(object.m_nWidth), EntryMode::Digits, sizes));
    if (Any({ KIND_BAR, KIND_BARCODE, KIND_BOX, KIND_ERASER, KIND_REVERSE, KIND_TEXTPIC }, kind))
        rows.push_back(make.Row(PropertyKey::Height, Number(object.m_nHeight), EntryMode::Digits, sizes));
    if (Any({ KIND_BARCODE, KIND_BOX, KIND_FIXEDQR }, kind))
        rows.push_back(make.Row(PropertyKey::Thickness, Number(object.m_nFont),
            kind == KIND_BOX ? EntryMode::Digits : EntryMode::List, Numbers(1, 15)));
    if (kind == KIND_FIXEDQR)
        rows.push_back(
            make.Row(PropertyKey::ErrorCorrection, LevelLabel(object.m_nXZoom), EntryMode::List, kLevels));
    if (kind == KIND_BARCODE) {
        rows.push_back(make.Row(PropertyKey::BarcodeType, LookupBarcodeName(object.m_nCodeType, model),
            EntryMode::List, BarcodeNames(model)));
        if (object.m_nCodeType < kCodeTypeQr)
            rows.push_back(make.YesNo(PropertyKey::Readable, object.m_bReadable != 0));
        else
            rows.push_back(make.Row(
                PropertyKey::ErrorCorrection, LevelLabel(object.m_nXZoom), EntryMode::List, kLevels));
    }
    if (Any({ KIND_TEXT, KIND_BARCODE, KIND_TEXTPIC }, kind))
        rows.push_back(make.Row(PropertyKey::Rotation, Number(qint64(object.m_nRotate) * 90), EntryMode::List,
            Numbers(0, 270, 90)));
    if (Any({ KIND_TEXT, KIND_BARCODE }, kind))
        rows.push_back(make.Row(PropertyKey::Text, object.m_strText, EntryMode::VariableText));
    if (Any({ KIND_TEXTPIC, KIND_FIXEDQR }, kind))
        rows.push_back(make.Row(PropertyKey::Text, object.m_strText, EntryMode::Text));
    if (kind == KIND_PICTURE) {
        rows.push_back(make.Row(PropertyKey::Rename, object.m_strText, EntryMode::Text));
        rows.push_back(make.Row(PropertyKey::File, object.m_strFont, EntryMode::File));
    }
    if (doc.m_bTemplate == 1) {
        rows.push_back(make.YesNo(PropertyKey::Editable, object.m_bEditable != 0));
        rows.push_back(make.Row(PropertyKey::EditName, object.m_strEditName, EntryMode::Text));
    }
    return group;
}

GridContent ShowGrid(const CQuilletDoc& doc, int currentObject, const PropertyContext& context)
{
    GridContent content;
    const bool object = IsObject(doc, currentObject);
    if (context.templateMode || !object)
        content.paper = PaperGroup(doc, context);
    if (object)
        content.object = ObjectGroup(doc, currentObject, context);
    return content;
}

namespace {

class EditApplier
{
public:
    EditApplier(CQuilletDoc& doc, const PropertyContext& context, const QString& name, const QString& value)
        : m_doc(doc)
        , m_language(context.language)
        , m_name(name)
        , m_value(value)
        , m_number(ReadNumber(value))
        , m_yes(QString::compare(value, doc.m_strYes, Qt::CaseInsensitive) == 0)
    {
    }

    void ApplyToObject(int index)
    {
        CPrintContentType& object = m_doc.m_objects[size_t(index)];
        const int model = m_doc.m_paper.m_nPrinter;
        if (Is(PropertyKey::X))
            object.m_nX = m_number;
        if (Is(PropertyKey::Y))
            object.m_nY = m_number;
        if (Is(PropertyKey::Width))
            object.m_nWidth = m_number;
        if (Is(PropertyKey::Height))
            object.m_nHeight = m_number;
        if (Is(PropertyKey::Thickness))
            object.m_nFont = m_number;
        if (Is(PropertyKey::FontSize)) {
            for (const FontRow& row : FontTable(model)) {
                if (m_value.compare(
                        QString::fromUtf16(row.name.data(), qsizetype(row.name.size())), Qt::CaseInsensitive)
                    == 0) {
                    object.m_nFont = row.key;
                    break;
                }
            }
        }
        if (Is(PropertyKey::Text))
            object.m_strText = m_value;
        if (Is(PropertyKey::Rename)) {
            QString error;
            if (!m_doc.RenamePicture(index, m_value, &error)) {
                m_edit.message = error;
                m_edit.giveBack = object.m_strText;
            }
        }
        if (Is(PropertyKey::File))
            LoadPicture(object);
        if (Is(PropertyKey::XZoom))
            object.m_nXZoom = m_number;
        if (Is(PropertyKey::YZoom))
            object.m_nYZoom = m_number;
        if (Is(PropertyKey::Rotation))
            object.m_nRotate = m_number / 90;
        if (Is(PropertyKey::BarcodeType))
            SetBarcodeType(object, model);
        if (Is(PropertyKey::ErrorCorrection)) {
            const qsizetype level = kLevels.indexOf(m_value);
            if (level >= 0) {
                object.m_nXZoom = qint32(level);
                g_bPicturesChanged = true;
            }
        }
        if (Is(PropertyKey::Readable))
            object.m_bReadable = m_yes ? 1 : 0;
        if (Is(PropertyKey::Font)) {
            object.m_strFont = m_value;
            g_bPicturesChanged = true;
        }
        if (Is(PropertyKey::FontWeight)) {
            object.m_nFont = m_number;
            g_bPicturesChanged = true;
        }
        if (Is(PropertyKey::Italics)) {
            object.m_nCodeType = m_yes ? 1 : 0;
            g_bPicturesChanged = true;
        }
        if (Is(PropertyKey::Editable))
            object.m_bEditable = m_yes ? 1 : 0;
        if (Is(PropertyKey::EditName))
            object.m_strEditName = m_value;
    }

    void ApplyToPaper()
    {
        CPrintPaperType& paper = m_doc.m_paper;
        if (Is(PropertyKey::PaperWidth))
            paper.m_nWidth = qint32(qint64(m_number) * paper.DotsPerMm());
        if (Is(PropertyKey::PaperHeight))
            paper.m_nHeight = qint32(qint64(m_number) * paper.DotsPerMm());
        if (Is(PropertyKey::Printer)) {
            const qsizetype listed = ModelNames(m_language).indexOf(m_value);
            if (listed >= 0)
                paper.m_nPrinter = qint32(ListedModels()[size_t(listed)]);
        }
        if (Is(PropertyKey::Speed))
            paper.m_nSpeed = m_number;
        if (Is(PropertyKey::Copies))
            paper.m_nCopies = m_number;
        if (Is(PropertyKey::Direction))
            paper.m_nDirection = m_number;
        if (Is(PropertyKey::ForMadd))
            paper.m_bForMadd = m_yes ? 1 : 0;
        if (Is(PropertyKey::Dpi300)) {
            SetFlag(paper.m_nFlags, CPrintPaperType::FLAG_300DPI, m_yes);
            m_edit.rebuild = true;
        }
        if (Is(PropertyKey::BlackLine))
            SetFlag(paper.m_nFlags, CPrintPaperType::FLAG_BLACKLINE, m_yes);
        if (Is(PropertyKey::Density)) {
            paper.m_nDensity = m_number;
            return;
        }
        // The template's fields, by their edit names as typed.
        for (CPrintContentType& object : m_doc.m_objects) {
            if (object.m_bEditable && object.m_strEditName == m_name)
                GiveBackOnFailure(object, ApplyTemplateFieldValue(object, m_value));
        }
    }

    PropertyEdit Result() const { return m_edit; }

private:
    bool Is(PropertyKey key) const
    {
        return m_name.compare(GridText(TextsOf(key).name, m_language), Qt::CaseInsensitive) == 0;
    }

    static void SetFlag(qint32& flags, qint32 flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

    // A picture file that does not load leaves the picture as it was and gives its path back.
    void LoadPicture(CPrintContentType& object) { GiveBackOnFailure(object, LoadBmpFile(object, m_value)); }

    void GiveBackOnFailure(const CPrintContentType& picture, const ::Result& load)
    {
        if (load.ok)
            return;
        m_edit.giveBack = picture.m_strFont;
        m_edit.message = load.message;
    }

    // The type is chosen by name; a QR code and a linear barcode show different rows.
    void SetBarcodeType(CPrintContentType& object, int model)
    {
        for (const BarcodeRow& row : BarcodeTable(model)) {
            if (m_value.compare(
                    QString::fromUtf16(row.name.data(), qsizetype(row.name.size())), Qt::CaseInsensitive)
                != 0)
                continue;
            if ((object.m_nCodeType < kCodeTypeQr) != (row.key < kCodeTypeQr))
                m_edit.rebuild = true;
            object.m_nCodeType = row.key;
            break;
        }
        // Code 13 carries no human-readable line.
        if (object.m_nCodeType == 13) {
            object.m_bReadable = 0;
            m_edit.rebuild = true;
        }
    }

    CQuilletDoc& m_doc;
    UiLanguage m_language;
    const QString& m_name;
    const QString& m_value;
    qint32 m_number;
    bool m_yes;
    PropertyEdit m_edit;
};

} // namespace

PropertyEdit ApplyPropertyEdit(CQuilletDoc& doc, int currentObject, const PropertyContext& context,
    const QString& name, const QString& value)
{
    const std::vector<CPrintContentType> objectsBefore = doc.m_objects;
    const CPrintPaperType paperBefore = doc.m_paper;

    EditApplier applier(doc, context, name, value);
    const bool object = IsObject(doc, currentObject);
    if (object)
        applier.ApplyToObject(currentObject);
    if (context.templateMode || !object)
        applier.ApplyToPaper();

    PropertyEdit edit = applier.Result();
    edit.changed = doc.m_objects != objectsBefore || !(doc.m_paper == paperBefore);
    return edit;
}
