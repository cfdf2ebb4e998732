#pragma once

// What the printer languages share: the label being compiled, the picture naming and placing,
// the madd marks and the command templates.

#include "label/QuilletDoc.h"
#include "printer/LabelCompiler.h"
#include "printer/compiler/TextQuoting.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace Compiler {

// Fills a command template: %1 to %9 take the arguments in one pass, so that an argument
// holding "%2" stays as it is.
QString Format(QStringView pattern, std::initializer_list<QString> arguments);

inline QString N(qint64 value)
{
    return QString::number(value);
}

// The madd marks and the end of every program.
inline const QString kMaddStart = QStringLiteral("\\x00\\x78");
QString ProgramEnd(bool madd);

// A text picture or fixed QR code placed for printing: the picture's top left corner and name.
struct PlacedPicture
{
    int x;
    int y;
    QString name;
};

// Whose program is written: the editor's, or the user-label program's, whose TSPL size line
// counts the label in millimetres of 8 dots, written at least two places wide.
enum class Dialect { Editor, UserLabel };

class ProgramWriter
{
public:
    ProgramWriter(const CQuilletDoc& doc, int labelNumber, int codePage, Dialect dialect = Dialect::Editor)
        : m_doc(doc)
        , m_labelNumber(labelNumber)
        , m_codePage(codePage)
        , m_dialect(dialect)
    {
    }

    const CPrintPaperType& Paper() const { return m_doc.m_paper; }
    const std::vector<CPrintContentType>& Objects() const { return m_doc.m_objects; }
    int Model() const { return m_doc.m_paper.m_nPrinter; }
    int CodePage() const { return m_codePage; }
    Dialect Of() const { return m_dialect; }
    bool Madd() const { return m_doc.m_paper.m_bMaddMark != 0; }
    int DotsPerMm() const;

    // Places a text picture at its picture's top left corner (a fixed QR code at its anchor),
    // raised to 0, names the picture and renders it (see Rendered). A picture the label cannot
    // hold is refused (see Refusal) and the compile goes on.
    PlacedPicture PlacePicture(const CPrintContentType& object);

    // Draws a text as the label view draws it, cut at the label's edges, into a picture named
    // as text pictures are, placed at the top left corner of what of it lies on the label;
    // nothing when none of it does. The text object keeps no picture.
    std::optional<PlacedPicture> PlaceTextAsPicture(const CPrintContentType& object);

    // The object's text as the argument carries it (QuoteText); a text the language cannot
    // carry is refused and the compile goes on.
    QuotedText Text(const CPrintContentType& object, TextArgument argument);

    // The pictures placed so far, in the order placed.
    const std::vector<CompiledPicture>& Rendered() const { return m_rendered; }

    // Why the program cannot be sent, naming the object at fault (the first one); empty
    // when it can.
    const QString& Refusal() const { return m_refusal; }
    void Refuse(const CPrintContentType& object, const QString& why);

private:
    const CQuilletDoc& m_doc;
    int m_labelNumber;
    int m_codePage;
    Dialect m_dialect;
    QString NextPictureName(bool textPicture);

    int m_nextPicture = 0;
    QString m_refusal;
    std::vector<CompiledPicture> m_rendered;
};

// One language each.
QString CompileTspl(ProgramWriter& writer);
QString CompileEpl(ProgramWriter& writer);
QString CompileGodex(ProgramWriter& writer);
QString CompileZpl(ProgramWriter& writer);
QString CompileMinyou(ProgramWriter& writer);

} // namespace Compiler
