#include "label/QuilletDoc.h"

#include "common/AtomicFile.h"
#include "label/RegularFile.h"

#include <algorithm>
#include <climits>

bool g_bPicturesChanged = false;

std::optional<LabelForm> FormFromPath(const QString& path)
{
    const QString extension = path.right(4);
    if (extension.compare(u".KLB", Qt::CaseInsensitive) == 0)
        return LabelForm::Label;
    if (extension.compare(u".KLT", Qt::CaseInsensitive) == 0)
        return LabelForm::Template;
    return std::nullopt;
}

void CQuilletDoc::NewLabel()
{
    m_objects.clear();
    m_copyList.clear();
    const qint32 size = m_paper.m_nSize;
    m_paper = CPrintPaperType {};
    m_paper.m_nSize = size;
    m_nVersion = FILE_VERSION;
    m_nCurrentObject = -1;
}

int CQuilletDoc::AddObject(const CPrintContentType& object)
{
    m_objects.push_back(object);
    return int(m_objects.size()) - 1;
}

void CQuilletDoc::ClearSelection()
{
    for (CPrintContentType& object : m_objects)
        object.m_bSelected = 0;
}

bool CQuilletDoc::AnySelected() const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [](const auto& o) { return o.m_bSelected != 0; });
}

void CQuilletDoc::DeleteSelected()
{
    std::erase_if(m_objects, [](const auto& o) { return o.m_bSelected != 0; });
    m_nCurrentObject = -1;
}

int CQuilletDoc::SelectAll()
{
    for (CPrintContentType& object : m_objects)
        object.m_bSelected = 1;
    return int(m_objects.size()) - 1;
}

void CQuilletDoc::AlignSelected(Align edge)
{
    if (!AnySelected())
        return;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const CPrintContentType& o : m_objects) {
        if (!o.m_bSelected)
            continue;
        left = std::min(left, o.m_rcBound.left);
        top = std::min(top, o.m_rcBound.top);
        right = std::max(right, o.m_rcBound.right);
        bottom = std::max(bottom, o.m_rcBound.bottom);
    }
    const int middle = (top + bottom) / 2;
    const int centre = (left + right) / 2;
    for (CPrintContentType& o : m_objects) {
        if (!o.m_bSelected)
            continue;
        const LabelRect& r = o.m_rcBound;
        switch (edge) {
        case Align::Top:
            o.m_nY += top - r.top;
            break;
        case Align::Bottom:
            o.m_nY += bottom - r.bottom;
            break;
        case Align::Middle:
            o.m_nY += middle - (r.bottom - r.top) / 2 - r.top;
            break;
        case Align::Left:
            o.m_nX += left - r.left;
            break;
        case Align::Right:
            o.m_nX += right - r.right;
            break;
        case Align::Center:
            o.m_nX += centre - (r.right - r.left) / 2 - r.left;
            break;
        }
    }
}

void CQuilletDoc::Copy()
{
    if (!AnySelected())
        return;
    m_copyList.clear();
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].m_bSelected)
            m_copyList.push_back(qint32(i));
    }
}

bool CQuilletDoc::Paste()
{
    if (m_copyList.empty())
        return true;
    ClearSelection();
    // Indices name the objects as they were before this paste, never the copies it appends.
    const size_t count = m_objects.size();
    for (const qint32 index : m_copyList) {
        if (index < 0 || size_t(index) >= count)
            return false;
        CPrintContentType copy = m_objects[size_t(index)];
        copy.m_nY += 10;
        if (copy.m_nY > m_paper.m_nHeight - 5) {
            copy.m_nY = m_paper.m_nHeight - 5;
            copy.m_nX = std::min(copy.m_nX + 10, m_paper.m_nWidth - 5);
        }
        copy.m_bSelected = 1;
        m_nCurrentObject = AddObject(copy);
    }
    return true;
}

int CQuilletDoc::CreateObject(qint32 kind, const CreatePreset& preset, QPoint point)
{
    CPrintContentType object;
    object.m_nKind = kind;
    object.m_nX = point.x();
    object.m_nY = point.y();
    object.m_bSelected = 1;
    switch (kind) {
    case KIND_TEXT:
        object.m_nFont = 3;
        object.m_nXZoom = 1;
        object.m_nYZoom = 1;
        object.m_strText = preset.source == CreatePreset::Menu ? preset.content : QStringLiteral("TEXT");
        break;
    case KIND_BAR:
        object.m_nWidth = 40;
        object.m_nHeight = 4;
        break;
    case KIND_BARCODE:
        object.m_nFont = 2;
        object.m_nHeight = 80;
        object.m_nXZoom = 1;
        object.m_bReadable = 1;
        object.m_strText = QStringLiteral("123456789012");
        if (preset.source == CreatePreset::QrButton) {
            object.m_nFont = 3;
            object.m_nCodeType = kCodeTypeQr;
        } else if (preset.source == CreatePreset::Menu && !preset.content.isEmpty()) {
            object.m_nCodeType = preset.content.front().unicode() - u'0';
            object.m_strText = preset.content.mid(1);
        }
        break;
    case KIND_BOX:
        object.m_nWidth = 20;
        object.m_nHeight = 20;
        object.m_nFont = 4;
        break;
    case KIND_PICTURE:
        object.m_nSize = 0;
        object.m_strText = NewPictureName();
        g_bPicturesChanged = true;
        break;
    case KIND_ERASER:
    case KIND_REVERSE:
        object.m_nWidth = 40;
        object.m_nHeight = 16;
        break;
    case KIND_TEXTPIC:
        object.m_nWidth = 12;
        object.m_nHeight = 24;
        object.m_nFont = 400;
        object.m_strText = QStringLiteral("Text Picture");
        object.m_strFont = QStringLiteral("Arial");
        g_bPicturesChanged = true;
        break;
    default:
        break;
    }
    ClearSelection();
    m_nCurrentObject = AddObject(object);
    m_bModified = true;
    return m_nCurrentObject;
}

int CQuilletDoc::HitTest(QPoint point) const
{
    for (int i = int(m_objects.size()) - 1; i >= 0; --i) {
        if (m_objects[size_t(i)].m_rcBound.Contains(point))
            return i;
    }
    return -1;
}

QString CQuilletDoc::NewPictureName() const
{
    const auto taken = [this](const QString& name) {
        return std::any_of(m_objects.begin(), m_objects.end(), [&](const CPrintContentType& o) {
            return o.m_nKind == KIND_PICTURE && o.m_strText.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    for (int n = 1; n < 999; ++n) {
        const QString name = QStringLiteral("PIC%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!taken(name))
            return name;
    }
    return QStringLiteral("PIC999");
}

bool CQuilletDoc::RenamePicture(int index, const QString& name, QString* error)
{
    if (index < 0 || size_t(index) >= m_objects.size()) {
        *error = QStringLiteral("no object %1").arg(index);
        return false;
    }
    CPrintContentType& object = m_objects[size_t(index)];
    QString problem
        = object.m_nKind == KIND_PICTURE ? PictureNameProblem(name) : QStringLiteral("not a picture");
    if (!problem.isEmpty()) {
        *error = ObjectName(index, object.m_nKind) + QStringLiteral(": ") + problem;
        return false;
    }
    object.m_strText = name;
    g_bPicturesChanged = true;
    return true;
}

Result CQuilletDoc::Open(const QString& path, int ansiCodePage)
{
    const std::optional<LabelForm> form = FormFromPath(path);
    if (!form)
        return Result::Failure(LabelMessages::kUnknownFileFormat);
    QString error;
    const std::optional<QByteArray> bytes = RegularFile::ReadAll(path, &error);
    if (!bytes)
        return Result::Failure(error);

    m_bTemplate = *form == LabelForm::Template ? 1 : 0;
    switch (Read(*bytes, *form, ansiCodePage)) {
    case ReadStatus::Ok:
        m_bModified = false;
        return Result::Success();
    case ReadStatus::NewerVersion:
        // The document stays empty and untitled, so a later Save cannot overwrite the newer file.
        m_bModified = false;
        return Result::Failure(LabelMessages::kUnknownFormat);
    case ReadStatus::BadFormat:
        break;
    }
    NewLabel();
    m_bModified = false;
    return Result::Failure(LabelMessages::kUnexpectedFormat);
}

Result CQuilletDoc::Save(const QString& path)
{
    const std::optional<LabelForm> form = FormFromPath(path);
    if (!form)
        return Result::Failure(LabelMessages::kUnknownFileFormat);
    m_bTemplate = *form == LabelForm::Template ? 1 : 0;
    const QByteArray bytes = Write(*form);

    const Result written = WriteFileAtomically(path, bytes);
    if (!written.ok)
        return written;
    m_bModified = false;
    return Result::Success();
}
