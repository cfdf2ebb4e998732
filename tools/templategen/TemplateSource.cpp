/*
 * Builds a CQuilletDoc from the JSON description of a label template, or stops with a message that
 * names the object and field at fault. ReadTemplateSource reads the paper first, because its
 * printer model decides which fonts and barcodes the objects may use, and then adds the objects in
 * list order. Each JSON object is read through its own FieldReader: the reading functions note
 * problems there and carry on, so what they filled in counts only once Finish() has returned an
 * empty text. Texts that may hold scale variables pass through ExpandPlaceholders on their way
 * into the document.
 */
#include "TemplateSource.h"

#include "printer/Pictures.h"
#include "printer/PrinterModels.h"
#include "variables/Catalogue.h"
#include "variables/TextEncoding.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <array>
#include <cmath>

namespace {

// Reads the fields of one JSON object, remembering which it took, so that a field the kind
// does not use (a misspelt one, say) is reported rather than left out silently. The first
// problem is kept; later reads give neutral values.
class FieldReader
{
public:
    FieldReader(const QJsonObject& object, QString where)
        : m_object(object)
        , m_where(std::move(where))
    {
    }

    // Without a fallback the field is required. A fallback stands in only for an absent field: an
    // explicit null is not undefined, so it goes on to the type check and is reported.
    int Int(const QString& key, std::optional<int> fallback = std::nullopt)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined()) {
            if (!fallback)
                Fail(key, QStringLiteral("is missing"));
            return fallback.value_or(0);
        }
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::trunc(number) || std::abs(number) > kMaxCoordinate) {
            Fail(key, QStringLiteral("is not a whole number of dots (at most %1)").arg(kMaxCoordinate));
            return 0;
        }
        return int(number);
    }

    QString String(const QString& key, std::optional<QString> fallback = std::nullopt)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined()) {
            if (!fallback)
                Fail(key, QStringLiteral("is missing"));
            return fallback.value_or(QString());
        }
        if (!value.isString()) {
            Fail(key, QStringLiteral("is not a text"));
            return {};
        }
        return value.toString();
    }

    // Unlike Int() and String() this has no required form. A value of the wrong type is reported
    // and read as false, not as the fallback.
    bool Bool(const QString& key, bool fallback)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            Fail(key, QStringLiteral("is neither true nor false"));
        return value.toBool();
    }

    // Hands out the raw value, undefined when the field is absent, and counts it as taken. The
    // same field may be read again afterwards with a typed getter.
    QJsonValue Value(const QString& key) { return Take(key); }

    // Marks a field as known without reading it (a note for the reader of the file).
    void Skip(const QString& key) { m_taken.insert(key); }

    // Builds messages such as: object 3: "x" is missing. Once one is stored, further calls do
    // nothing, so callers can go on reading without hiding the original cause.
    void Fail(const QString& key, const QString& problem)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1: \"%2\" %3").arg(m_where, key, problem);
    }

    // The first problem met, or one naming the first field nobody asked for.
    QString Finish()
    {
        // Must run after all reads, since a field not yet taken counts as unknown. It is skipped
        // when a problem is already stored, because an early return may have left good fields
        // unread.
        for (auto it = m_object.begin(); it != m_object.end() && m_error.isEmpty(); ++it) {
            if (!m_taken.contains(it.key()))
                Fail(it.key(), QStringLiteral("is not a field of this object"));
        }
        return m_error;
    }

    const QString& Where() const { return m_where; }

private:
    QJsonValue Take(const QString& key)
    {
        // An absent field is marked too, which does no harm: Finish() only walks the keys the
        // object really has.
        m_taken.insert(key);
        return m_object.value(key);
    }

    QJsonObject m_object;
    QString m_where;
    QSet<QString> m_taken;
    QString m_error;
};

struct KindName
{
    const char* name;
    qint32 kind;
};

// "barcode" and "qrcode" share KIND_BARCODE, so the kind number alone cannot tell them apart and
// ReadObject looks at the name again.
constexpr std::array<KindName, 10> kKinds = { {
    { "text", KIND_TEXT },
    { "bar", KIND_BAR },
    { "barcode", KIND_BARCODE },
    { "qrcode", KIND_BARCODE },
    { "box", KIND_BOX },
    { "picture", KIND_PICTURE },
    { "eraser", KIND_ERASER },
    { "reverse", KIND_REVERSE },
    { "textpic", KIND_TEXTPIC },
    { "fixedqr", KIND_FIXEDQR },
} };

std::optional<int> QrLevel(const QString& letter)
{
    const qsizetype index = QStringLiteral("LMQH").indexOf(letter);
    // The index is the level: L is 0, M 1, Q 2 and H 3. The length test is needed because
    // indexOf() also finds longer pieces, "MQ" at 1 for instance.
    if (letter.size() != 1 || index < 0)
        return std::nullopt;
    return int(index);
}

// The text field of a text or barcode, placeholders expanded.
QString LabelText(FieldReader& fields)
{
    QString error;
    const std::optional<QString> text = ExpandPlaceholders(fields.String(QStringLiteral("text")), &error);
    if (!text)
        fields.Fail(QStringLiteral("text"), error);
    return text.value_or(QString());
}

// Width and height come from the font's row in the model's table. A text that gives its own
// "width" or "height" is therefore refused by Finish() as having an unknown field.
void ReadText(FieldReader& fields, CPrintContentType& object, int model)
{
    const QString code = fields.String(QStringLiteral("font"));
    // Used after the loop has ended, so the rows must outlive the loop and not sit in a temporary
    // container.
    const FontRow* font = nullptr;
    for (const FontRow& row : FontTable(model)) {
        if (QStringView(row.code) == code) {
            font = &row;
            break;
        }
    }
    if (!font) {
        fields.Fail(QStringLiteral("font"),
            QStringLiteral("\"%1\" is not a font of printer model %2").arg(code).arg(model));
    } else {
        object.m_nFont = font->key;
        object.m_nWidth = font->width;
        object.m_nHeight = font->height;
    }
    object.m_nXZoom = fields.Int(QStringLiteral("xzoom"), 1);
    object.m_nYZoom = fields.Int(QStringLiteral("yzoom"), 1);
    object.m_nRotate = fields.Int(QStringLiteral("rotate"), 0);
    object.m_strText = LabelText(fields);
}

void ReadLinearBarcode(FieldReader& fields, CPrintContentType& object, int model)
{
    const QString type = fields.String(QStringLiteral("type"));
    const BarcodeRow* found = nullptr;
    for (const BarcodeRow& row : BarcodeTable(model)) {
        // The QR row is passed over even if its name matches, as QR codes have fields of their own
        // and come in as kind "qrcode".
        if (QStringView(row.name) == type && row.key != kCodeTypeQr) {
            found = &row;
            break;
        }
    }
    if (!found)
        fields.Fail(QStringLiteral("type"),
            QStringLiteral("\"%1\" is not a linear barcode of printer model %2").arg(type).arg(model));
    else
        object.m_nCodeType = found->key;
    // For a linear barcode m_nFont carries the narrow width; ReadQrSymbol uses the same member for
    // the module size.
    object.m_nFont = fields.Int(QStringLiteral("narrow"));
    object.m_nHeight = fields.Int(QStringLiteral("height"));
    object.m_bReadable = fields.Bool(QStringLiteral("readable"), true) ? 1 : 0;
    object.m_nRotate = fields.Int(QStringLiteral("rotate"), 0);
    object.m_nXZoom = 1;
    object.m_strText = LabelText(fields);
}

// A QR code's module size and error correction level ("L", "M", "Q" or "H").
void ReadQrSymbol(FieldReader& fields, CPrintContentType& object)
{
    object.m_nCodeType = kCodeTypeQr;
    object.m_nFont = fields.Int(QStringLiteral("module"));
    const QString letter = fields.String(QStringLiteral("level"));
    const std::optional<int> level = QrLevel(letter);
    if (!level)
        fields.Fail(QStringLiteral("level"), QStringLiteral("\"%1\" is none of L, M, Q and H").arg(letter));
    // m_nXZoom holds the correction level here, so "Q" is stored as 2. The 0 for an unknown letter
    // is never used, because the problem is already noted.
    object.m_nXZoom = level.value_or(0);
}

void ReadPicture(FieldReader& fields, CPrintContentType& object, const QDir& folder)
{
    object.m_strText = fields.String(QStringLiteral("name"));
    const QString problem = PictureNameProblem(object.m_strText);
    if (!problem.isEmpty())
        fields.Fail(QStringLiteral("name"), problem);
    const QString file = fields.String(QStringLiteral("image"));
    // A relative path is taken from `folder`, an absolute one as it stands. This path only finds
    // the image; the object itself keeps "name".
    const QImage image(folder.filePath(file));
    if (image.isNull())
        fields.Fail(QStringLiteral("image"), QStringLiteral("%1 is no image that can be read").arg(file));
    else
        object.m_pData = MakeOneBitBmp(image);
}

// Returns nothing only for an unknown kind, and by then the reader holds a problem. A returned
// object may still be half filled, so the caller has to check Finish() before using it.
std::optional<CPrintContentType> ReadObject(FieldReader& fields, int model, const QDir& folder)
{
    const QString kindName = fields.String(QStringLiteral("kind"));
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds) {
        if (kindName == QLatin1String(k.name))
            kind = &k;
    }
    if (!kind) {
        fields.Fail(QStringLiteral("kind"), QStringLiteral("\"%1\" is no kind of object").arg(kindName));
        return std::nullopt;
    }

    CPrintContentType object;
    object.m_nKind = kind->kind;
    object.m_nX = fields.Int(QStringLiteral("x"));
    object.m_nY = fields.Int(QStringLiteral("y"));
    fields.Skip(QStringLiteral("note"));
    // The presence of "edit" is what makes an object editable. "editDesc" is read only in that
    // case, so a description without "edit" is reported as an unknown field.
    if (!fields.Value(QStringLiteral("edit")).isUndefined()) {
        object.m_bEditable = 1;
        object.m_strEditName = fields.String(QStringLiteral("edit"));
        object.m_strEditDesc = fields.String(QStringLiteral("editDesc"), QString());
    }

    switch (object.m_nKind) {
    case KIND_TEXT:
        ReadText(fields, object, model);
        break;
    case KIND_BAR:
    case KIND_ERASER:
    case KIND_REVERSE:
        object.m_nWidth = fields.Int(QStringLiteral("width"));
        object.m_nHeight = fields.Int(QStringLiteral("height"));
        break;
    case KIND_BOX:
        object.m_nWidth = fields.Int(QStringLiteral("width"));
        object.m_nHeight = fields.Int(QStringLiteral("height"));
        object.m_nFont = fields.Int(QStringLiteral("thickness"));
        break;
    case KIND_BARCODE:
        if (kindName == u"qrcode") {
            ReadQrSymbol(fields, object);
            object.m_nRotate = fields.Int(QStringLiteral("rotate"), 0);
            object.m_strText = LabelText(fields);
        } else {
            ReadLinearBarcode(fields, object, model);
        }
        break;
    case KIND_PICTURE:
        ReadPicture(fields, object, folder);
        break;
    // The members are reused: m_nFont is the weight and m_nCodeType the italic flag. The text is
    // read with String(), not LabelText(), so braces in it stay as they are.
    case KIND_TEXTPIC:
        object.m_strFont = fields.String(QStringLiteral("face"));
        object.m_nWidth = fields.Int(QStringLiteral("width"));
        object.m_nHeight = fields.Int(QStringLiteral("height"));
        object.m_nFont = fields.Int(QStringLiteral("weight"), 400);
        object.m_nCodeType = fields.Bool(QStringLiteral("italic"), false) ? 1 : 0;
        object.m_nRotate = fields.Int(QStringLiteral("rotate"), 0);
        object.m_strText = fields.String(QStringLiteral("text"));
        break;
    case KIND_FIXEDQR:
        ReadQrSymbol(fields, object);
        object.m_strText = fields.String(QStringLiteral("text")); // plain text, no variables
        break;
    default:
        break;
    }
    return object;
}

bool ReadPaper(const QJsonValue& value, CPrintPaperType& paper, QString* error)
{
    FieldReader fields(value.toObject(), QStringLiteral("paper"));
    // Noted before the reads below, which on an empty object would otherwise store "width" as the
    // first missing field.
    if (!value.isObject())
        fields.Fail(QStringLiteral("paper"), QStringLiteral("is missing"));
    paper.m_nWidth = fields.Int(QStringLiteral("width"));
    paper.m_nHeight = fields.Int(QStringLiteral("height"));
    paper.m_nPrinter = fields.Int(QStringLiteral("printer"));
    paper.m_nSpeed = fields.Int(QStringLiteral("speed"));
    paper.m_nDensity = fields.Int(QStringLiteral("density"));
    paper.m_nDirection = fields.Int(QStringLiteral("direction"));
    // "gap" and "copies" are optional and keep the values a new CPrintPaperType starts with.
    paper.m_nGap = fields.Int(QStringLiteral("gap"), paper.m_nGap);
    paper.m_nCopies = fields.Int(QStringLiteral("copies"), paper.m_nCopies);
    *error = fields.Finish();
    // Stops an unusable printer number here, once, before the objects look up their fonts in that
    // model's table.
    if (error->isEmpty() && FontTable(paper.m_nPrinter).empty())
        *error = QStringLiteral("paper: printer model %1 has no fonts").arg(paper.m_nPrinter);
    return error->isEmpty();
}

} // namespace

// Copies the text and replaces each {name} or {0xNN} by that variable's escape: "Net {0x04}"
// becomes "Net " followed by VariableEscape(4). "{{" stands for one plain "{", while a "}" outside
// a placeholder is copied unchanged. `error` is written only on failure.
std::optional<QString> ExpandPlaceholders(const QString& text, QString* error)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'{') {
            out += text[i++];
            continue;
        }
        // Has to come before the search for "}", or "{{a}" would be taken for a variable called
        // "{a" instead of giving "{a}".
        if (text.mid(i, 2) == u"{{") {
            out += u'{';
            i += 2;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i);
        if (close < 0) {
            *error = QStringLiteral("has a \"{\" without its \"}\"");
            return std::nullopt;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        int code = -1;
        bool number = false;
        // {0x5d} gives code 93. With one digit, as in {0x5}, the length does not fit and the whole
        // is looked up as a name.
        if (name.startsWith(u"0x") && name.size() == 4)
            code = name.mid(2).toInt(&number, 16);
        if (!number) {
            const auto variables = EnglishCatalogue().variables;
            // The index in the catalogue is the variable's code. The scan goes on after a match to
            // find a second variable of the same name: if codes 3 and 31 shared one, the message
            // would offer {0x03} or {0x1f}.
            for (int c = 0; c < int(variables.size()); ++c) {
                if (QStringView(variables[size_t(c)].name) != name)
                    continue;
                if (code >= 0) {
                    *error = QStringLiteral("names {%1}, which several variables are called: give its code, "
                                            "{0x%2} or {0x%3}")
                                 .arg(name)
                                 .arg(code, 2, 16, QLatin1Char('0'))
                                 .arg(c, 2, 16, QLatin1Char('0'));
                    return std::nullopt;
                }
                code = c;
            }
        }
        if (code < 0 || code >= kCatalogueCodes) {
            *error = QStringLiteral("names {%1}, which is no scale variable").arg(name);
            return std::nullopt;
        }
        out += VariableEscape(code);
        // Continues behind the "}", so the inserted escape is not itself searched for
        // placeholders.
        i = close + 1;
    }
    return out;
}

std::optional<CQuilletDoc> ReadTemplateSource(const QByteArray& json, const QDir& folder, QString* error)
{
    QJsonParseError parse {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    // Valid JSON whose top level is a list also ends here, without a parse error, which is why
    // there are two messages.
    if (!document.isObject()) {
        *error = parse.error != QJsonParseError::NoError
            ? QStringLiteral("%1 at byte %2").arg(parse.errorString()).arg(parse.offset)
            : QStringLiteral("the description is no JSON object");
        return std::nullopt;
    }
    FieldReader top(document.object(), QStringLiteral("template"));
    // A "note" is accepted here and in each object, but not inside "paper", where ReadPaper would
    // report it.
    top.Skip(QStringLiteral("note"));

    CQuilletDoc doc;
    doc.m_bTemplate = 1;
    if (!ReadPaper(top.Value(QStringLiteral("paper")), doc.m_paper, error))
        return std::nullopt;

    const QJsonValue objects = top.Value(QStringLiteral("objects"));
    // Both top-level fields have been taken by now, so Finish() can report a misspelt one before
    // any object is read.
    if (!objects.isArray())
        top.Fail(QStringLiteral("objects"), QStringLiteral("is not a list"));
    *error = top.Finish();
    if (!error->isEmpty())
        return std::nullopt;

    const QJsonArray list = objects.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        FieldReader fields(list[i].toObject(), QStringLiteral("object %1").arg(i));
        // Noted ahead of ReadObject, which sees an empty object here and would otherwise only say
        // that "kind" is missing.
        if (!list[i].isObject())
            fields.Fail(QStringLiteral("kind"), QStringLiteral("is missing: the entry is no object"));
        const std::optional<CPrintContentType> object = ReadObject(fields, doc.m_paper.m_nPrinter, folder);
        *error = fields.Finish();
        // Also guards the dereference below: when ReadObject returns nothing, this text is not
        // empty. Objects are counted from 0 in the messages.
        if (!error->isEmpty())
            return std::nullopt;
        doc.AddObject(*object);
    }
    return doc;
}
