#pragma once

#include "common/Result.h"
#include "label/PrintContentType.h"
#include "label/PrintPaperType.h"

#include <QByteArrayView>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Set when a picture, text picture or error correction level changes; the download dialog
// preselects sending the pictures when it is set and clears it after a download run.
extern bool g_bPicturesChanged;

// Which of the two stored forms a label file uses; it follows from the file's extension.
enum class LabelForm { Label, Template };

// .KLB -> Label, .KLT -> Template (ignoring case); anything else has no form.
std::optional<LabelForm> FormFromPath(const QString& path);

// How an object to be created was asked for.
struct CreatePreset
{
    enum Source {
        Button, // the kind's own ribbon button
        QrButton, // the QR code button (a barcode of type 50)
        Menu, // an entry of the text or barcode insertion menu
    };
    Source source = Button;
    // Menu entries: the text's content; for a barcode the type digit followed by the data.
    QString content;
};

// The fixed messages of opening and saving.
namespace LabelMessages {
inline const QString kUnknownFileFormat = QStringLiteral("Unknow file format!!!");
inline const QString kUnknownFormat = QStringLiteral("Unknow format!!!");
inline const QString kUnexpectedFormat = QStringLiteral("Unexpected file format.");
} // namespace LabelMessages

// Reading a label stream: the stream is either taken whole or refused.
enum class ReadStatus {
    Ok,
    NewerVersion, // version greater than FILE_VERSION
    BadFormat, // the stream ends early or claims more than it holds
};

// The label document: the paper record and the objects in drawing order.
class CQuilletDoc
{
public:
    static constexpr qint32 FILE_VERSION = 1;

    qint32 m_nVersion = FILE_VERSION;
    qint32 m_bTemplate = 0;
    CPrintPaperType m_paper;
    std::vector<CPrintContentType> m_objects;
    std::vector<qint32> m_copyList; // indices recorded by Copy, used by Paste

    int m_nCurrentObject = -1; // the object the property grid shows; -1 for the label itself
    bool m_bModified = false;

    QString m_strYes = QStringLiteral("Yes");
    QString m_strNo = QStringLiteral("No");
    QStringList m_astrFonts; // face names offered for text pictures, filled by the window

    // Model operations.
    void NewLabel();
    int AddObject(const CPrintContentType& object);
    void ClearSelection();
    bool AnySelected() const;
    void DeleteSelected();
    int SelectAll(); // index of the last object, -1 without objects
    void Copy();
    enum class Align { Top, Middle, Bottom, Left, Center, Right };
    // Moves the selected objects' anchors so that their rectangles line up on the edge or the
    // centre line of the rectangle around all of them; the rectangles follow at the next drawing.
    void AlignSelected(Align edge);
    // Appends a moved, selected copy of every object in the copy list. Returns false when an
    // index no longer names an object: the paste ends there, the copies made before it stay.
    bool Paste();
    int CreateObject(qint32 kind, const CreatePreset& preset, QPoint point);
    int HitTest(QPoint point) const; // the topmost object whose rectangle holds the point, or -1
    QString NewPictureName() const;
    // The Rename property of a picture: the name the printer keeps it under. A name that a
    // printer program cannot carry (PictureNameProblem) is refused with a message naming the
    // object, as is an index that names no picture; the picture keeps its name then.
    bool RenamePicture(int index, const QString& name, QString* error);

    // The stream itself, in the given form; reading takes the stream whole or not at all.
    // Single-byte strings of old files are converted from ansiCodePage (0: the locale's).
    ReadStatus Read(QByteArrayView stream, LabelForm form, int ansiCodePage = 0);
    QByteArray Write(LabelForm form);

    // Open and Save as the File menu does them. A save goes to a temporary file beside the
    // target that replaces the target only once it is complete.
    Result Open(const QString& path, int ansiCodePage = 0);
    Result Save(const QString& path);
};
