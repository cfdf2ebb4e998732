// The label view's editing without a window: placing, clicking, rubber bands, drags and nudges
// on a document, and the undo history they leave.

#include "editor/LabelEditing.h"
#include "editor/LabelDocument.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two overlapping boxes and a third apart, laid out (their rectangles computed), nothing
// selected, unmodified. Box 0 covers 10..50 x 10..50, box 1 30..70 x 30..70, box 2 200..220.
void TwoOverlappingBoxesAndOne(LabelDocument& document)
{
    const LabelRect rects[] = { { 10, 10, 50, 50 }, { 30, 30, 70, 70 }, { 200, 100, 220, 120 } };
    for (const LabelRect& rect : rects) {
        CPrintContentType box;
        box.m_nKind = KIND_BOX;
        box.m_nX = rect.left;
        box.m_nY = rect.top;
        box.m_nWidth = rect.Width();
        box.m_nHeight = rect.Height();
        box.m_nFont = 4;
        box.m_rcBound = rect;
        document.Doc().AddObject(box);
    }
}

std::vector<int> Selected(const LabelDocument& document)
{
    std::vector<int> selected;
    for (size_t i = 0; i < document.Doc().m_objects.size(); ++i) {
        if (document.Doc().m_objects[i].m_bSelected)
            selected.push_back(int(i));
    }
    return selected;
}

QPoint Anchor(const LabelDocument& document, int index)
{
    const CPrintContentType& object = document.Doc().m_objects[size_t(index)];
    return { object.m_nX, object.m_nY };
}

} // namespace

TEST(LabelEditing, ClicksAndRubberBandsSelect)
{
    using Gesture = std::function<void(LabelEditing&)>;
    const struct
    {
        const char* name;
        std::vector<int> before; // selected first; the last one current
        Gesture gesture;
        std::vector<int> selected;
        int current;
    } cases[] = {
        { "a click on two objects takes the topmost", {},
            [](auto& e) {
                e.Press({ 40, 40 });
                e.Release({ 40, 40 }, false);
            },
            { 1 }, 1 },
        { "a click on nothing shows the label", { 0 },
            [](auto& e) {
                e.Press({ 150, 20 });
                e.Release({ 150, 20 }, false);
            },
            {}, -1 },
        { "Ctrl adds to the selection", { 2 },
            [](auto& e) {
                e.Press({ 15, 15 });
                e.Release({ 15, 15 }, true);
            },
            { 0, 2 }, 0 },
        { "Ctrl never removes", { 0 },
            [](auto& e) {
                e.Press({ 15, 15 });
                e.Release({ 15, 15 }, true);
            },
            { 0 }, 0 },
        { "a click on a selected object leaves the topmost under the point", { 0, 1, 2 },
            [](auto& e) {
                e.Press({ 40, 40 });
                e.Release({ 40, 40 }, false);
            },
            { 1 }, 1 },
        { "a rubber band selects what it overlaps, the last current", {},
            [](auto& e) {
                e.Press({ 0, 0 });
                e.Move({ 30, 30 }, false);
                e.Release({ 30, 30 }, false);
            },
            { 0, 1 }, 1 },
        { "one dot of overlap is enough", {},
            [](auto& e) {
                e.Press({ 100, 100 });
                e.Move({ 200, 100 }, false);
                e.Release({ 200, 100 }, false);
            },
            { 2 }, 2 },
        { "the band ends at the object's right edge", {},
            [](auto& e) {
                e.Press({ 220, 90 });
                e.Move({ 230, 130 }, false);
                e.Release({ 230, 130 }, false);
            },
            {}, -1 },
        { "a band with Ctrl keeps the selection", { 2 },
            [](auto& e) {
                e.Press({ 0, 0 });
                e.Move({ 12, 12 }, true);
                e.Release({ 12, 12 }, true);
            },
            { 0, 2 }, 0 },
        { "a band drawn backwards", {},
            [](auto& e) {
                e.Press({ 300, 300 });
                e.Move({ 60, 60 }, false);
                e.Release({ 60, 60 }, false);
            },
            { 1, 2 }, 2 },
        { "the right button takes the first object under the point", {},
            [](auto& e) {
                e.RightPress({ 40, 40 });
            },
            { 0 }, 0 },
        { "not while an object is current", { 2 },
            [](auto& e) {
                e.RightPress({ 40, 40 });
            },
            { 2 }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabelDocument document;
        TwoOverlappingBoxesAndOne(document);
        document.SetSelection(c.before, c.before.empty() ? -1 : c.before.back());
        const int steps = document.UndoHistory().count();
        LabelEditing editing(document);
        c.gesture(editing);
        EXPECT_EQ(Selected(document), c.selected);
        EXPECT_EQ(document.CurrentObject(), c.current);
        EXPECT_FALSE(document.IsModified());
        EXPECT_EQ(document.UndoHistory().count(), steps); // selecting is no edit
    }
}

TEST(LabelEditing, MovesStayOnTheLabel)
{
    const struct
    {
        const char* name;
        QPoint anchor; // of the one selected object on a 400 x 240 label
        QPoint offset;
        QPoint after;
    } cases[] = {
        { "at x 0 left does nothing", { 0, 50 }, { -1, 0 }, { 0, 50 } },
        { "at x 3, ten to the left moves three", { 3, 50 }, { -10, 0 }, { 0, 50 } },
        { "up to five dots before the right edge", { 390, 50 }, { 10, 0 }, { 395, 50 } },
        { "beyond that limit, back to it", { 398, 50 }, { 1, 0 }, { 395, 50 } },
        { "down to five dots before the bottom", { 10, 230 }, { 0, 20 }, { 10, 235 } },
        { "a free move", { 100, 100 }, { -7, 9 }, { 93, 109 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabelDocument document;
        document.InsertObject(KIND_TEXT, {}, c.anchor);
        LabelEditing editing(document);
        editing.Nudge(c.offset);
        EXPECT_EQ(Anchor(document, 0), c.after);
    }
}

TEST(LabelEditing, ADragMovesTheSelectionAsOneStep)
{
    LabelDocument document;
    TwoOverlappingBoxesAndOne(document);
    document.SetSelection({ 0, 2 }, 2);
    LabelEditing editing(document);
    editing.Press({ 12, 12 });
    ASSERT_TRUE(editing.Dragging());
    editing.Move({ 22, 12 }, false);
    editing.Move({ 32, 17 }, false);
    editing.Release({ 32, 17 }, false);
    EXPECT_EQ(Anchor(document, 0), QPoint(30, 15));
    EXPECT_EQ(Anchor(document, 2), QPoint(220, 105));
    EXPECT_EQ(Selected(document), (std::vector<int> { 0, 2 })); // a drag is no click
    EXPECT_TRUE(document.IsModified());

    document.Undo();
    EXPECT_EQ(Anchor(document, 0), QPoint(10, 10));
    EXPECT_EQ(Anchor(document, 2), QPoint(200, 100));
    EXPECT_FALSE(document.IsModified()); // back where it was saved
    EXPECT_FALSE(document.CanUndo());
    document.Redo();
    EXPECT_EQ(Anchor(document, 0), QPoint(30, 15));
    EXPECT_TRUE(document.IsModified());
}

TEST(LabelEditing, PlacingAnArmedObject)
{
    LabelDocument document;
    LabelEditing editing(document);
    editing.Arm(KIND_BARCODE, { CreatePreset::Menu, QStringLiteral("0\\x00\\x3C") });
    EXPECT_EQ(editing.Press({ 401, 10 }), std::nullopt); // outside: dropped
    EXPECT_FALSE(editing.IsArmed());
    EXPECT_TRUE(document.Doc().m_objects.empty());

    editing.Arm(KIND_BARCODE, { CreatePreset::Menu, QStringLiteral("0\\x00\\x3C") });
    EXPECT_EQ(editing.Press({ 400, 240 }), 0); // the far corner is on the label
    ASSERT_EQ(document.Doc().m_objects.size(), 1u);
    EXPECT_EQ(document.Doc().m_objects[0].m_nCodeType, 0);
    EXPECT_EQ(document.Doc().m_objects[0].m_strText, "\\x00\\x3C");
    EXPECT_EQ(document.CurrentObject(), 0);
    EXPECT_FALSE(editing.IsArmed()); // one object per arming
    EXPECT_EQ(editing.Press({ 50, 50 }), std::nullopt);
    editing.Release({ 50, 50 }, false);
    EXPECT_EQ(document.Doc().m_objects.size(), 1u);
}

// Every change is a step; undo restores the selection and the current object too; the history
// survives nothing but New and Open.
TEST(LabelEditing, TheHistory)
{
    LabelDocument document;
    TwoOverlappingBoxesAndOne(document);
    LabelEditing editing(document);
    QSignalSpy modified(&document, &LabelDocument::modifiedChanged);

    document.SetSelection({ 0, 1 }, 1);
    document.AlignSelected(CQuilletDoc::Align::Left); // box 1 moves to x 10
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Anchor(document, 1), QPoint(10, 30));

    // A run of nudges of one selection is one step.
    for (int i = 0; i < 5; ++i)
        editing.Nudge({ 1, 0 });
    EXPECT_EQ(Anchor(document, 1), QPoint(15, 30));
    document.SetSelection({ 2 }, 2);
    editing.Nudge({ 0, 1 });
    editing.Nudge({ 0, 1 });

    document.Undo(); // both nudges of box 2
    EXPECT_EQ(Anchor(document, 2), QPoint(200, 100));
    EXPECT_EQ(Selected(document), (std::vector<int> { 2 }));
    document.Undo(); // the five nudges; the selection as it was then
    EXPECT_EQ(Anchor(document, 1), QPoint(10, 30));
    EXPECT_EQ(Selected(document), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(document.CurrentObject(), 1);
    document.Undo(); // the alignment
    EXPECT_EQ(Anchor(document, 1), QPoint(30, 30));
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.CanUndo());

    // Deleting and pasting are steps too; a new label ends the history.
    document.SelectAll();
    document.Copy();
    document.Paste();
    document.DeleteSelected();
    EXPECT_TRUE(document.Doc().m_objects.size() == 3u);
    document.Undo();
    EXPECT_EQ(document.Doc().m_objects.size(), 6u);
    document.Undo();
    EXPECT_EQ(document.Doc().m_objects.size(), 3u);
    EXPECT_TRUE(document.CanRedo());
    document.NewLabel();
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.CanRedo());
}

TEST(LabelEditing, AtLeastAHundredSteps)
{
    LabelDocument document;
    document.InsertObject(KIND_TEXT, {}, { 10, 10 });
    for (int i = 0; i < 150; ++i)
        document.SetProperty(0, &CPrintContentType::m_nX, 11 + i);
    for (int i = 0; i < 150; ++i)
        document.Undo();
    EXPECT_EQ(Anchor(document, 0), QPoint(10, 10));
    document.Undo();
    EXPECT_TRUE(document.Doc().m_objects.empty());
}

// The view's tooltip over overlapping objects names the topmost one its printer cannot print,
// even under one it prints.
TEST(LabelEditing, TheUnprintableReasonUnderAPointIsTheTopmosts)
{
    CQuilletDoc doc;
    doc.m_paper.m_nPrinter = 6; // the Minyou printer: no reverse areas, no pictures
    const struct
    {
        qint32 kind;
        LabelRect rect;
    } objects[] = {
        { KIND_REVERSE, { 10, 10, 50, 50 } },
        { KIND_PICTURE, { 30, 30, 70, 70 } },
        { KIND_BAR, { 40, 40, 60, 60 } },
    };
    for (const auto& o : objects) {
        CPrintContentType object;
        object.m_nKind = o.kind;
        object.m_rcBound = o.rect;
        doc.AddObject(object);
    }
    const struct
    {
        QPoint point;
        const char* reason;
    } cases[] = {
        { { 15, 15 }, "object 0 (reverse area): the Minyou printer prints no reverse areas" },
        { { 35, 35 }, "object 1 (picture): the Minyou printer prints no pictures" },
        { { 45, 45 }, "object 1 (picture): the Minyou printer prints no pictures" }, // under the bar
        { { 65, 35 }, "object 1 (picture): the Minyou printer prints no pictures" },
        { { 75, 75 }, "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnprintableReasonAt(doc, c.point, UiLanguage::English), QString::fromUtf8(c.reason))
            << c.point.x() << "," << c.point.y();
    }
    doc.m_paper.m_nPrinter = 1;
    EXPECT_EQ(UnprintableReasonAt(doc, { 15, 15 }, UiLanguage::English), QString());
}
