// The label document object: each edit marks the label modified and sends one changed(); the
// selection, the modified mark and the files send their own signals, each once and only when
// something differs.

#include "editor/LabelDocument.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

CPrintContentType Box(int left, int top, int right, int bottom, bool selected)
{
    CPrintContentType object;
    object.m_nKind = KIND_BOX;
    object.m_nX = left;
    object.m_nY = top;
    object.m_rcBound = { left, top, right, bottom };
    object.m_bSelected = selected ? 1 : 0;
    return object;
}

// Three boxes, the first and the last selected and the last current, a picture object without
// a picture, and the middle box in the copy list. The label is not modified.
void Prepare(LabelDocument& document)
{
    CQuilletDoc& doc = document.Doc();
    doc.AddObject(Box(10, 20, 30, 40, true));
    doc.AddObject(Box(40, 50, 60, 70, false));
    doc.AddObject(Box(50, 80, 90, 100, true));
    CPrintContentType picture;
    picture.m_nKind = KIND_PICTURE;
    picture.m_strText = QStringLiteral("PIC001");
    doc.AddObject(picture);
    doc.m_nCurrentObject = 2;
    doc.m_copyList = { 1 };
}

// Counts every signal the document sends.
struct Spies
{
    explicit Spies(LabelDocument& document)
        : changed(&document, &LabelDocument::changed)
        , selection(&document, &LabelDocument::selectionChanged)
        , modified(&document, &LabelDocument::modifiedChanged)
        , replaced(&document, &LabelDocument::replaced)
        , path(&document, &LabelDocument::filePathChanged)
        , copyList(&document, &LabelDocument::copyListChanged)
    {
    }

    QSignalSpy changed;
    QSignalSpy selection;
    QSignalSpy modified;
    QSignalSpy replaced;
    QSignalSpy path;
    QSignalSpy copyList;
};

class LabelDocumentTest : public testing::Test
{
protected:
    ~LabelDocumentTest() override { g_bPicturesChanged = false; } // loading a picture sets it
};

TEST_F(LabelDocumentTest, AnEditSendsChangedAndModifiedChangedOnce)
{
    LabelDocument document;
    Spies spies(document);

    const int index = document.InsertObject(KIND_TEXT, {}, QPoint(12, 34));

    EXPECT_EQ(index, 0);
    ASSERT_EQ(document.Doc().m_objects.size(), 1u);
    EXPECT_EQ(document.Doc().m_objects[0].m_nX, 12);
    EXPECT_EQ(spies.changed.count(), 1);
    ASSERT_EQ(spies.modified.count(), 1);
    EXPECT_TRUE(spies.modified.at(0).at(0).toBool());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(spies.selection.count(), 1); // the new object is the current one
    EXPECT_EQ(document.CurrentObject(), 0);
}

struct EditCase
{
    const char* name;
    std::function<bool(LabelDocument&)> edit;
    bool selectionChanges;
    std::function<bool(const CQuilletDoc&)> done; // what the edit was to do
};

const EditCase kEdits[] = {
    { "insert", [](LabelDocument& d) { return d.InsertObject(KIND_BAR, {}, QPoint(5, 6)) == 4; }, true,
        [](const CQuilletDoc& doc) {
            return doc.m_objects.size() == 5 && doc.m_objects[4].m_nKind == KIND_BAR
                && doc.m_nCurrentObject == 4 && !doc.m_objects[0].m_bSelected;
        } },
    { "move the selection", [](LabelDocument& d) { return d.MoveSelected(QPoint(3, -4)); }, false,
        [](const CQuilletDoc& doc) {
            return doc.m_objects[0].m_nX == 13 && doc.m_objects[0].m_nY == 16 && doc.m_objects[2].m_nX == 53
                && doc.m_objects[1].m_nX == 40;
        } },
    { "move an object by an offset", [](LabelDocument& d) { return d.MoveObject(1, QPoint(-2, 7)); }, false,
        [](const CQuilletDoc& doc) { return doc.m_objects[1].m_nX == 38 && doc.m_objects[1].m_nY == 57; } },
    { "move an object to a place", [](LabelDocument& d) { return d.MoveObjectTo(1, QPoint(40, 90)); }, false,
        [](const CQuilletDoc& doc) { return doc.m_objects[1].m_nX == 40 && doc.m_objects[1].m_nY == 90; } },
    { "set a number", [](LabelDocument& d) { return d.SetProperty(1, &CPrintContentType::m_nFont, 7); },
        false, [](const CQuilletDoc& doc) { return doc.m_objects[1].m_nFont == 7; } },
    { "set a text",
        [](LabelDocument& d) {
            return d.SetProperty(1, &CPrintContentType::m_strText, QStringLiteral("NEW"));
        },
        false, [](const CQuilletDoc& doc) { return doc.m_objects[1].m_strText == u"NEW"; } },
    { "set a paper field",
        [](LabelDocument& d) { return d.SetPaperProperty(&CPrintPaperType::m_nWidth, 560); }, false,
        [](const CQuilletDoc& doc) { return doc.m_paper.m_nWidth == 560; } },
    { "delete the selection", [](LabelDocument& d) { return d.DeleteSelected(); }, true,
        [](const CQuilletDoc& doc) {
            return doc.m_objects.size() == 2 && doc.m_objects[0].m_nX == 40 && doc.m_nCurrentObject == -1;
        } },
    { "paste", [](LabelDocument& d) { return d.Paste(); }, true,
        [](const CQuilletDoc& doc) {
            return doc.m_objects.size() == 5 && doc.m_objects[4].m_nY == 60 && doc.m_nCurrentObject == 4
                && doc.m_objects[4].m_bSelected && !doc.m_objects[0].m_bSelected;
        } },
    { "align", [](LabelDocument& d) { return d.AlignSelected(CQuilletDoc::Align::Left); }, false,
        [](const CQuilletDoc& doc) {
            return doc.m_objects[0].m_nX == 10 && doc.m_objects[2].m_nX == 10 && doc.m_objects[1].m_nX == 40;
        } },
    { "load a picture",
        [](LabelDocument& d) {
            return d.LoadPicture(3, FixturePath(QStringLiteral("pictures/rgb24.bmp"))).ok;
        },
        false, [](const CQuilletDoc& doc) { return doc.m_objects[3].DataLen() > 0; } },
};

TEST_F(LabelDocumentTest, EachEditMarksTheLabelModifiedAndSendsChangedOnce)
{
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        LabelDocument document;
        Prepare(document);
        Spies spies(document);

        EXPECT_TRUE(c.edit(document));

        EXPECT_TRUE(c.done(document.Doc()));
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(spies.changed.count(), 1);
        ASSERT_EQ(spies.modified.count(), 1);
        EXPECT_TRUE(spies.modified.at(0).at(0).toBool());
        EXPECT_EQ(spies.selection.count(), c.selectionChanges ? 1 : 0);
        EXPECT_EQ(spies.replaced.count() + spies.path.count() + spies.copyList.count(), 0);
    }
}

TEST_F(LabelDocumentTest, AnEditOfAModifiedLabelSendsNoSecondModifiedChanged)
{
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        LabelDocument document;
        Prepare(document);
        ASSERT_TRUE(document.SetPaperProperty(&CPrintPaperType::m_nCopies, 3));
        Spies spies(document);

        EXPECT_TRUE(c.edit(document));

        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(spies.changed.count(), 1);
        EXPECT_EQ(spies.modified.count(), 0);
    }
}

TEST_F(LabelDocumentTest, AnEditThatFindsNothingToDoIsNoEdit)
{
    const struct
    {
        const char* name;
        std::function<bool(LabelDocument&)> edit;
    } cases[] = {
        { "move by nothing", [](LabelDocument& d) { return d.MoveSelected(QPoint()); } },
        { "move no object", [](LabelDocument& d) { return d.MoveObject(4, QPoint(1, 1)); } },
        { "move to where it is", [](LabelDocument& d) { return d.MoveObjectTo(1, QPoint(40, 50)); } },
        { "the value it holds",
            [](LabelDocument& d) { return d.SetProperty(0, &CPrintContentType::m_nKind, 4); } },
        { "a property of no object",
            [](LabelDocument& d) { return d.SetProperty(-1, &CPrintContentType::m_nFont, 3); } },
        { "the paper's own value",
            [](LabelDocument& d) { return d.SetPaperProperty(&CPrintPaperType::m_nWidth, 400); } },
        { "align what is aligned",
            [](LabelDocument& d) { return d.AlignSelected(CQuilletDoc::Align::Top); } },
        { "a missing picture file",
            [](LabelDocument& d) {
                return d.LoadPicture(3, FixturePath(QStringLiteral("pictures/none.bmp"))).ok;
            } },
        { "a picture into a box",
            [](LabelDocument& d) {
                return d.LoadPicture(1, FixturePath(QStringLiteral("pictures/rgb24.bmp"))).ok;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabelDocument document;
        Prepare(document);
        document.Doc().m_objects[2].m_rcBound.top = 20; // the selected boxes share their top
        const CQuilletDoc before = document.Doc();
        Spies spies(document);

        EXPECT_FALSE(c.edit(document));

        EXPECT_EQ(document.Doc().m_objects, before.m_objects);
        EXPECT_EQ(document.Doc().m_paper, before.m_paper);
        EXPECT_FALSE(document.IsModified());
        EXPECT_EQ(spies.changed.count() + spies.selection.count() + spies.modified.count(), 0);
    }
}

TEST_F(LabelDocumentTest, WithNothingSelectedDeleteAndPasteAreNoEdits)
{
    LabelDocument document;
    Prepare(document);
    document.SetSelection({}, -1);
    document.Doc().m_copyList.clear();
    Spies spies(document);

    EXPECT_FALSE(document.DeleteSelected());
    EXPECT_FALSE(document.Paste());
    EXPECT_FALSE(document.AlignSelected(CQuilletDoc::Align::Right));
    EXPECT_FALSE(document.MoveSelected(QPoint(1, 1)));

    EXPECT_EQ(document.Doc().m_objects.size(), 4u);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(spies.changed.count() + spies.selection.count() + spies.modified.count(), 0);
}

TEST_F(LabelDocumentTest, SelectingSendsSelectionChangedAndNoChange)
{
    const struct
    {
        const char* name;
        std::function<void(LabelDocument&)> select;
        int current;
        std::vector<bool> selected;
    } cases[] = {
        { "the current object", [](LabelDocument& d) { d.SetCurrentObject(1); }, 1,
            { true, false, true, false } },
        { "the label itself", [](LabelDocument& d) { d.SetCurrentObject(-1); }, -1,
            { true, false, true, false } },
        { "one object", [](LabelDocument& d) { d.SetSelection({ 1 }, 1); }, 1,
            { false, true, false, false } },
        { "two objects",
            [](LabelDocument& d) {
                d.SetSelection({ 1, 3 }, 3);
            },
            3, { false, true, false, true } },
        { "none", [](LabelDocument& d) { d.SetSelection({}, -1); }, -1, { false, false, false, false } },
        { "all", [](LabelDocument& d) { d.SelectAll(); }, 3, { true, true, true, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabelDocument document;
        Prepare(document);
        Spies spies(document);

        c.select(document);

        EXPECT_EQ(document.CurrentObject(), c.current);
        std::vector<bool> selected;
        for (const CPrintContentType& object : document.Doc().m_objects)
            selected.push_back(object.m_bSelected != 0);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(spies.selection.count(), 1);
        EXPECT_EQ(spies.changed.count(), 0);
        EXPECT_EQ(spies.modified.count(), 0);
        EXPECT_FALSE(document.IsModified());

        c.select(document); // the same again changes nothing
        EXPECT_EQ(spies.selection.count(), 1);
    }
}

TEST_F(LabelDocumentTest, ASelectionOfNoObjectIsRefused)
{
    LabelDocument document;
    Prepare(document);
    Spies spies(document);

    document.SetCurrentObject(4);
    document.SetCurrentObject(-2);
    EXPECT_EQ(document.CurrentObject(), 2);

    document.SetSelection({ 1, 9 }, 9); // the index past the end is left out
    EXPECT_EQ(document.CurrentObject(), -1);
    EXPECT_TRUE(document.Doc().m_objects[1].m_bSelected);
    EXPECT_EQ(spies.selection.count(), 1);
}

TEST_F(LabelDocumentTest, CopySendsCopyListChangedWhenTheListChanges)
{
    LabelDocument document;
    Prepare(document);
    Spies spies(document);

    document.Copy();
    EXPECT_EQ(document.Doc().m_copyList, (std::vector<qint32> { 0, 2 }));
    EXPECT_EQ(spies.copyList.count(), 1);
    document.Copy();
    EXPECT_EQ(spies.copyList.count(), 1);
    EXPECT_EQ(spies.changed.count() + spies.selection.count() + spies.modified.count(), 0);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(LabelDocumentTest, NewOpenAndSaveClearTheModifiedMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("saved.klb"));
    const QString fixture = FixturePath(QStringLiteral("label/all_kinds.klb"));
    const struct
    {
        const char* name;
        std::function<bool(LabelDocument&)> file;
        QString path;
        int replaced;
    } cases[] = {
        { "save", [&](LabelDocument& d) { return d.Save(saved).ok; }, saved, 0 },
        { "open", [&](LabelDocument& d) { return d.Open(fixture).ok; }, fixture, 1 },
        { "new",
            [](LabelDocument& d) {
                d.NewLabel();
                return true;
            },
            QString(), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabelDocument document;
        ASSERT_TRUE(document.Open(FixturePath(QStringLiteral("label/two_pictures.klb"))).ok);
        ASSERT_TRUE(document.MoveObject(0, QPoint(1, 0)));
        Spies spies(document);

        ASSERT_TRUE(c.file(document));

        EXPECT_FALSE(document.IsModified());
        ASSERT_EQ(spies.modified.count(), 1);
        EXPECT_FALSE(spies.modified.at(0).at(0).toBool());
        EXPECT_EQ(document.FilePath(), c.path);
        ASSERT_EQ(spies.path.count(), 1);
        EXPECT_EQ(spies.path.at(0).at(0).toString(), c.path);
        EXPECT_EQ(spies.replaced.count(), c.replaced);
        EXPECT_EQ(spies.changed.count(), 0);

        c.file(document); // the mark is already clear, the path already there
        EXPECT_EQ(spies.modified.count(), 1);
        EXPECT_EQ(spies.path.count(), 1);
    }
}

TEST_F(LabelDocumentTest, AFailedOpenLeavesTheLabelUntitledAndAFailedSaveKeepsTheMark)
{
    QTemporaryDir dir;
    LabelDocument document;
    ASSERT_TRUE(document.Open(FixturePath(QStringLiteral("label/all_kinds.klb"))).ok);
    ASSERT_TRUE(document.MoveObject(0, QPoint(1, 0)));
    Spies spies(document);

    EXPECT_FALSE(document.Save(dir.filePath(QStringLiteral("label.txt"))).ok);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.FilePath(), FixturePath(QStringLiteral("label/all_kinds.klb")));
    EXPECT_EQ(spies.modified.count() + spies.path.count(), 0);

    EXPECT_FALSE(document.Open(FixturePath(QStringLiteral("label/version2.klb"))).ok);
    EXPECT_TRUE(document.FilePath().isEmpty());
    EXPECT_EQ(spies.path.count(), 1);
    EXPECT_EQ(spies.replaced.count(), 1);
}

TEST_F(LabelDocumentTest, SetModifiedSendsOnlyWhenTheMarkFlips)
{
    LabelDocument document;
    QSignalSpy modified(&document, &LabelDocument::modifiedChanged);
    document.SetModified(false);
    EXPECT_EQ(modified.count(), 0);
    document.SetModified(true);
    document.SetModified(true);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.at(0).at(0).toBool());
    document.SetModified(false);
    ASSERT_EQ(modified.count(), 2);
    EXPECT_FALSE(modified.at(1).at(0).toBool());
}

} // namespace
