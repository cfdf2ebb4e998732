/*
 * Checks the editing operations of a label document in memory: each test builds a document from
 * boxes, pictures or plain objects, runs an operation and compares the public fields. The position
 * of an object in m_objects is its identity: the copy list and the current object are indexes into
 * it, and a later position means further on top. Copy, delete and align work on the objects whose
 * selected flag is set, so tests set that flag first. The picture-changed flag is global and
 * outlives a document, so tests that look at it clear it before the call and again at their end.
 */
#include "label/QuilletDoc.h"

#include <gtest/gtest.h>

namespace {

// The last two arguments are edges, not a width and height. Box(0, 50, 1, 1) therefore has its
// bottom above its top, which does no harm in tests that look at the anchor alone.
CPrintContentType Box(int left, int top, int right, int bottom)
{
    CPrintContentType object;
    object.m_nKind = KIND_BOX;
    object.m_nX = left;
    object.m_nY = top;
    object.m_rcBound = { left, top, right, bottom };
    return object;
}

CPrintContentType Picture(const QString& name, const QByteArray& data = {})
{
    CPrintContentType object;
    object.m_nKind = KIND_PICTURE;
    object.m_strText = name;
    object.m_pData = data;
    return object;
}

// Most of the fields are first given values other than the defaults, so that a field NewLabel
// passes over would show. The record size and the template flag must come through with the values
// set here.
TEST(QuilletDoc, NewLabelRestoresDefaultsButKeepsRecordSizeAndTemplateFlag)
{
    CQuilletDoc doc;
    doc.m_bTemplate = 1;
    doc.m_nVersion = 0;
    doc.m_paper.m_nSize = 92;
    doc.m_paper.m_nWidth = 800;
    doc.m_paper.m_nDensity = 6;
    doc.m_paper.m_nFlags = 3;
    doc.m_paper.m_bMaddMark = 1;
    doc.AddObject(Box(0, 0, 10, 10));
    doc.m_copyList = { 0 };
    doc.m_nCurrentObject = 0;

    doc.NewLabel();

    const CPrintPaperType& p = doc.m_paper;
    EXPECT_EQ(p.m_nSize, 92);
    EXPECT_EQ(doc.m_bTemplate, 1);
    EXPECT_EQ(doc.m_nVersion, 1);
    EXPECT_EQ(p.m_nWidth, 400);
    EXPECT_EQ(p.m_nHeight, 240);
    EXPECT_EQ(p.m_nGap, 16);
    EXPECT_EQ(p.m_nSpeed, 4);
    EXPECT_EQ(p.m_nDensity, 8);
    EXPECT_EQ(p.m_nDirection, 1);
    EXPECT_EQ(p.m_nCodePage, 437);
    EXPECT_EQ(p.m_nPrinter, 0);
    EXPECT_EQ(p.m_nReserved14, 1);
    EXPECT_EQ(p.m_nCopies, 1);
    EXPECT_EQ(p.m_nFlags, 0);
    EXPECT_EQ(p.m_bMaddMark, 0);
    EXPECT_TRUE(doc.m_objects.empty());
    EXPECT_TRUE(doc.m_copyList.empty());
    // -1 stands for no current object; 0 would name the first one.
    EXPECT_EQ(doc.m_nCurrentObject, -1);
}

TEST(QuilletDoc, HitTestFindsTheTopmostObjectWhoseRectangleHoldsThePoint)
{
    CQuilletDoc doc;
    doc.AddObject(Box(0, 0, 100, 100)); // 0
    doc.AddObject(Box(50, 50, 150, 150)); // 1, drawn over 0
    doc.AddObject(Box(200, 0, 210, 10)); // 2

    // Rectangles are half open. The point (100, 20) lies on the right edge of object 0, which is
    // outside, and above object 1, which starts at y 50, so nothing is hit.
    const struct
    {
        QPoint point;
        int expected;
    } cases[] = {
        { { 10, 10 }, 0 },
        { { 60, 60 }, 1 }, // both hold it: the later one is on top
        { { 50, 50 }, 1 }, // left and top edges are inside
        { { 99, 99 }, 1 },
        { { 150, 60 }, -1 }, // right edge is outside
        { { 60, 150 }, -1 }, // bottom edge is outside
        { { 100, 20 }, -1 },
        { { 200, 0 }, 2 },
        { { -1, -1 }, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.HitTest(c.point), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(QuilletDoc, PasteMovesCopiesDownAndKeepsThemOnTheLabel)
{
    // label 400 x 240: a copy goes 10 dots down; past height - 5 it stops there and moves right,
    // but not past width - 5
    const struct
    {
        int x, y;
        int expectedX, expectedY;
    } cases[] = {
        { 10, 20, 10, 30 },
        { 10, 225, 10, 235 }, // exactly height - 5 stays
        { 10, 226, 20, 235 },
        { 390, 230, 395, 235 }, // x clamps to width - 5
        { 500, 300, 395, 235 },
        { -20, -50, -20, -40 },
    };
    for (const auto& c : cases) {
        CQuilletDoc doc;
        CPrintContentType object = Box(0, 0, 1, 1);
        object.m_nX = c.x;
        object.m_nY = c.y;
        object.m_bSelected = 1;
        doc.AddObject(object);
        // Copy stores the indexes of the selected objects, so the selection has to be made before
        // it.
        doc.Copy();
        ASSERT_TRUE(doc.Paste());
        ASSERT_EQ(doc.m_objects.size(), 2u);
        EXPECT_EQ(doc.m_objects[1].m_nX, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(doc.m_objects[1].m_nY, c.expectedY) << c.x << "," << c.y;
    }
}

TEST(QuilletDoc, PasteSelectsOnlyTheCopiesAndRepeatsFromTheOriginals)
{
    CQuilletDoc doc;
    doc.AddObject(Box(0, 0, 1, 1));
    doc.AddObject(Box(0, 50, 1, 1));
    doc.AddObject(Box(0, 100, 1, 1));
    doc.m_objects[0].m_bSelected = 1;
    doc.m_objects[2].m_bSelected = 1;
    doc.Copy();
    EXPECT_EQ(doc.m_copyList, (std::vector<qint32> { 0, 2 }));

    ASSERT_TRUE(doc.Paste());
    ASSERT_TRUE(doc.Paste());

    ASSERT_EQ(doc.m_objects.size(), 7u);
    // Both pastes start from objects 0 and 2, at y 0 and 100, so each gives 10 and 110. Had the
    // second started from the first copies, it would give 20 and 120.
    const int expectedY[] = { 0, 50, 100, 10, 110, 10, 110 };
    const int expectedSelected[] = { 0, 0, 0, 0, 0, 1, 1 };
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(doc.m_objects[i].m_nY, expectedY[i]) << i;
        EXPECT_EQ(doc.m_objects[i].m_bSelected, expectedSelected[i]) << i;
    }
    // The last copy becomes the current object.
    EXPECT_EQ(doc.m_nCurrentObject, 6);
    // Adding, copying and pasting leave the modified flag alone, whereas CreateObject sets it.
    EXPECT_FALSE(doc.m_bModified);
}

TEST(QuilletDoc, PastedPicturesKeepTheirDataWhenTheOriginalIsDeleted)
{
    // The explicit length takes the 16 characters without the closing zero.
    const QByteArray bmp("BM picture bytes", 16);
    CQuilletDoc doc;
    doc.AddObject(Picture(QStringLiteral("PIC001"), bmp));
    doc.m_objects[0].m_bSelected = 1;
    doc.Copy();
    ASSERT_TRUE(doc.Paste());
    ASSERT_TRUE(doc.Paste());

    // The last paste left its copy selected; without this step DeleteSelected would remove that
    // copy along with the original.
    doc.ClearSelection();
    doc.m_objects[0].m_bSelected = 1;
    doc.m_objects[0].m_pData[0] = 'X'; // a change to the original reaches no copy
    doc.DeleteSelected();

    ASSERT_EQ(doc.m_objects.size(), 2u);
    for (const CPrintContentType& copy : doc.m_objects) {
        EXPECT_EQ(copy.m_pData, bmp);
        EXPECT_EQ(copy.m_strText, u"PIC001");
    }
}

TEST(QuilletDoc, PasteEndsAtAnIndexThatNoLongerNamesAnObject)
{
    CQuilletDoc doc;
    for (int y : { 0, 20, 40 })
        doc.AddObject(Box(0, y, 1, 1));
    doc.SelectAll();
    doc.Copy(); // 0, 1, 2
    // Unselecting by hand leaves the copy list as it is, so it still names object 2 after the
    // deletion.
    doc.m_objects[0].m_bSelected = 0;
    doc.m_objects[1].m_bSelected = 0;
    doc.DeleteSelected(); // object 2 is gone

    // The index has to be held against the count before the paste, here 2. Copies of 0 and 1 bring
    // the list to four objects, so a check against the growing list would accept index 2 and copy
    // a fresh copy.
    EXPECT_FALSE(doc.Paste());
    ASSERT_EQ(doc.m_objects.size(), 4u); // copies of 0 and 1 stay
    EXPECT_EQ(doc.m_objects[2].m_nY, 10);
    EXPECT_EQ(doc.m_objects[3].m_nY, 30);
}

TEST(QuilletDoc, CopyWithoutSelectionKeepsTheCopyList)
{
    CQuilletDoc doc;
    doc.AddObject(Box(0, 0, 1, 1));
    doc.AddObject(Box(0, 0, 1, 1));
    doc.m_objects[1].m_bSelected = 1;
    doc.Copy();
    doc.ClearSelection();
    EXPECT_FALSE(doc.AnySelected());
    // With nothing selected, this second call must not empty the list, so an earlier copy can
    // still be pasted.
    doc.Copy();
    EXPECT_EQ(doc.m_copyList, (std::vector<qint32> { 1 }));
}

TEST(QuilletDoc, DeleteSelectedKeepsTheOrderOfTheOthers)
{
    CQuilletDoc doc;
    for (int i = 0; i < 6; ++i) {
        CPrintContentType object = Box(i, 0, 1, 1);
        // Objects 1, 3 and 5 are selected; m_nX holds the old index, which tells the survivors
        // apart afterwards.
        object.m_bSelected = i % 2;
        doc.AddObject(object);
    }
    // The current object is one of those deleted, and its old index would name nothing in a list
    // of three.
    doc.m_nCurrentObject = 3;
    doc.DeleteSelected();
    ASSERT_EQ(doc.m_objects.size(), 3u);
    EXPECT_EQ(doc.m_objects[0].m_nX, 0);
    EXPECT_EQ(doc.m_objects[1].m_nX, 2);
    EXPECT_EQ(doc.m_objects[2].m_nX, 4);
    EXPECT_EQ(doc.m_nCurrentObject, -1);
    // Three objects remain, so the result is not their count; it matches the index of the last
    // one.
    EXPECT_EQ(doc.SelectAll(), 2);
    EXPECT_TRUE(doc.AnySelected());
}

TEST(QuilletDoc, AlignmentMovesAnchorsByTheRectanglesOfTheSelection)
{
    // The anchors differ from the rectangles' corners, as for turned texts; the third object is
    // not selected and never moves.
    struct Case
    {
        CQuilletDoc::Align edge;
        QPoint first;
        QPoint second;
    };
    // The target line comes from the rectangles, and each anchor moves by the distance its own
    // rectangle has to go. Top: the smallest top is 18, so the second moves by 18 - 40 = -22, from
    // 50 to 28. Middle: the common span 18 to 60 has its centre at 39; the first rectangle's
    // centre is 24.5, cut to 24, so its anchor goes from 20 to 35.
    const Case cases[] = {
        { CQuilletDoc::Align::Top, { 10, 20 }, { 100, 28 } },
        { CQuilletDoc::Align::Bottom, { 10, 49 }, { 100, 50 } },
        { CQuilletDoc::Align::Middle, { 10, 35 }, { 100, 39 } }, // centre line 39, halves cut
        { CQuilletDoc::Align::Left, { 10, 20 }, { 5, 50 } },
        { CQuilletDoc::Align::Right, { 125, 20 }, { 100, 50 } },
        { CQuilletDoc::Align::Center, { 67, 20 }, { 52, 50 } }, // centre line 72
    };
    for (const Case& c : cases) {
        CQuilletDoc doc;
        CPrintContentType first = Box(10, 20, 0, 0);
        // This replaces the rectangle made by Box, so the anchor (10, 20) lies inside it and not
        // at its corner.
        first.m_rcBound = { 5, 18, 25, 31 };
        first.m_bSelected = 1;
        CPrintContentType second = Box(100, 50, 0, 0);
        second.m_rcBound = { 100, 40, 140, 60 };
        second.m_bSelected = 1;
        doc.AddObject(first);
        doc.AddObject(second);
        // This rectangle reaches beyond the other two on all sides, so counting it by mistake
        // would shift every target line.
        doc.AddObject(Box(0, 0, 300, 300));
        doc.AlignSelected(c.edge);
        EXPECT_EQ(QPoint(doc.m_objects[0].m_nX, doc.m_objects[0].m_nY), c.first) << int(c.edge);
        EXPECT_EQ(QPoint(doc.m_objects[1].m_nX, doc.m_objects[1].m_nY), c.second) << int(c.edge);
        EXPECT_EQ(QPoint(doc.m_objects[2].m_nX, doc.m_objects[2].m_nY), QPoint(0, 0)) << int(c.edge);
    }
}

TEST(QuilletDoc, CreateObjectUsesTheDefaultsOfEachKind)
{
    struct Expected
    {
        qint32 kind;
        CreatePreset preset;
        qint32 width, height, font, xzoom, yzoom, codeType, readable, size;
        QString text, fontName;
        bool picturesChanged;
    };
    // A menu preset carries text. For a text object it is taken whole; for a barcode the leading
    // number becomes the code type and the rest the text, so "4\x00\x07" gives type 4 and the text
    // \x00\x07. The backslashes are real characters here, not escapes. The QR button differs from
    // the plain barcode in font 3 and code type 50.
    const Expected cases[] = {
        { KIND_TEXT, {}, 0, 0, 3, 1, 1, 0, 0, 148, "TEXT", "", false },
        { KIND_TEXT, { CreatePreset::Menu, "\\x00\\x01" }, 0, 0, 3, 1, 1, 0, 0, 148, "\\x00\\x01", "",
            false },
        { KIND_BAR, {}, 40, 4, 0, 0, 0, 0, 0, 148, "", "", false },
        { KIND_BARCODE, {}, 0, 80, 2, 1, 0, 0, 1, 148, "123456789012", "", false },
        { KIND_BARCODE, { CreatePreset::QrButton, {} }, 0, 80, 3, 1, 0, 50, 1, 148, "123456789012", "",
            false },
        { KIND_BARCODE, { CreatePreset::Menu, "4\\x00\\x07" }, 0, 80, 2, 1, 0, 4, 1, 148, "\\x00\\x07", "",
            false },
        { KIND_BOX, {}, 20, 20, 4, 0, 0, 0, 0, 148, "", "", false },
        { KIND_PICTURE, {}, 0, 0, 0, 0, 0, 0, 0, 0, "PIC001", "", true },
        { KIND_ERASER, {}, 40, 16, 0, 0, 0, 0, 0, 148, "", "", false },
        { KIND_REVERSE, {}, 40, 16, 0, 0, 0, 0, 0, 148, "", "", false },
        { KIND_TEXTPIC, {}, 12, 24, 400, 0, 0, 0, 0, 148, "Text Picture", "Arial", true },
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " source " << c.preset.source);
        g_bPicturesChanged = false;
        CQuilletDoc doc;
        // An object already there and selected shows that the new one goes to the end, at index 1,
        // and takes over the selection.
        doc.AddObject(Box(0, 0, 5, 5));
        doc.m_objects[0].m_bSelected = 1;

        const int index = doc.CreateObject(c.kind, c.preset, QPoint(33, 44));

        ASSERT_EQ(index, 1);
        const CPrintContentType& o = doc.m_objects[1];
        EXPECT_EQ(o.m_nKind, c.kind);
        EXPECT_EQ(o.m_nX, 33);
        EXPECT_EQ(o.m_nY, 44);
        EXPECT_EQ(o.m_nWidth, c.width);
        EXPECT_EQ(o.m_nHeight, c.height);
        EXPECT_EQ(o.m_nFont, c.font);
        EXPECT_EQ(o.m_nXZoom, c.xzoom);
        EXPECT_EQ(o.m_nYZoom, c.yzoom);
        EXPECT_EQ(o.m_nRotate, 0);
        EXPECT_EQ(o.m_nCodeType, c.codeType);
        EXPECT_EQ(o.m_bReadable, c.readable);
        EXPECT_EQ(o.m_nSize, c.size);
        EXPECT_EQ(o.m_nReserved13, -1);
        EXPECT_EQ(o.m_strText, c.text);
        EXPECT_EQ(o.m_strFont, c.fontName);
        EXPECT_EQ(o.m_bEditable, 0);
        EXPECT_TRUE(o.m_strEditName.isEmpty());
        // A new picture has a name but no data yet.
        EXPECT_EQ(o.DataLen(), 0);
        EXPECT_EQ(o.m_bSelected, 1);
        EXPECT_EQ(doc.m_objects[0].m_bSelected, 0);
        EXPECT_EQ(doc.m_nCurrentObject, 1);
        EXPECT_TRUE(doc.m_bModified);
        EXPECT_EQ(g_bPicturesChanged, c.picturesChanged);
    }
    // Left set, the global flag would carry over into tests that run later in the same process.
    g_bPicturesChanged = false;
}

TEST(QuilletDoc, NewPictureNameTakesTheFirstFreeNumber)
{
    CQuilletDoc doc;
    EXPECT_EQ(doc.NewPictureName(), u"PIC001");
    // Number 1 is taken in spite of its small letters and 3 is taken too, which leaves 2 as the
    // first gap.
    doc.AddObject(Picture(QStringLiteral("pic001"))); // compared without case
    doc.AddObject(Picture(QStringLiteral("PIC003")));
    CPrintContentType text;
    text.m_strText = QStringLiteral("PIC002"); // only pictures count
    doc.AddObject(text);
    EXPECT_EQ(doc.NewPictureName(), u"PIC002");

    CQuilletDoc full;
    // The number is padded with zeros to three digits, so 7 gives PIC007.
    for (int n = 1; n <= 999; ++n)
        full.AddObject(Picture(QStringLiteral("PIC%1").arg(n, 3, 10, QLatin1Char('0'))));
    // With all 999 numbers in use the result is the last name again, so a caller cannot count on
    // it being unique.
    EXPECT_EQ(full.NewPictureName(), u"PIC999");
}

// Rename takes any name the printer program can carry; one with a double quote, a backslash, a
// line break or another control character is refused with the object named, and the picture
// keeps its name.
TEST(QuilletDoc, RenamePictureRefusesNamesThatWouldBreakTheProgram)
{
    // The expected error also decides the expected outcome: an empty one means that the call
    // succeeds. An empty name is accepted. Where a name holds several forbidden characters, the
    // first is reported: the double quote, not the line break behind it.
    const struct
    {
        int index;
        QString name;
        QString error; // empty: renamed
    } cases[] = {
        { 1, "LOGO", {} },
        { 1, QString::fromUtf8("图片 2"), {} },
        { 1, "", {} },
        { 1, "evil\"\r\nFORMAT",
            "object 1 (picture): the picture name holds a double quote, which a printer program cannot "
            "carry" },
        { 1, "A\\LB",
            "object 1 (picture): the picture name holds a backslash, which a printer program cannot carry" },
        { 1, "A\rB",
            "object 1 (picture): the picture name holds a carriage return, which a printer program cannot "
            "carry" },
        { 1, "A\nB",
            "object 1 (picture): the picture name holds a line feed, which a printer program cannot carry" },
        { 1, QString("A") + QChar(0x1B),
            "object 1 (picture): the picture name holds the control character U+001B, which a printer "
            "program cannot carry" },
        { 1, QString("A") + QChar(0x7F),
            "object 1 (picture): the picture name holds the control character U+007F, which a printer "
            "program cannot carry" },
        { 0, "LOGO", "object 0 (box): not a picture" },
        { 2, "LOGO", "no object 2" },
        { -1, "LOGO", "no object -1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CQuilletDoc doc;
        doc.AddObject(Box(0, 0, 10, 10));
        doc.AddObject(Picture(QStringLiteral("PIC001"), QByteArray("BM")));
        // Cleared after the objects are added, so that only RenamePicture can be the one to set
        // it.
        g_bPicturesChanged = false;
        QString error;
        EXPECT_EQ(doc.RenamePicture(c.index, c.name, &error), c.error.isEmpty());
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        // A refused name must leave the picture untouched, and the changed flag must stay down
        // with it.
        EXPECT_EQ(doc.m_objects[1].m_strText, c.error.isEmpty() ? c.name : QStringLiteral("PIC001"));
        EXPECT_EQ(g_bPicturesChanged, c.error.isEmpty());
        // The box at index 0 must not receive the name when the call is aimed at it.
        EXPECT_TRUE(doc.m_objects[0].m_strText.isEmpty());
    }
    g_bPicturesChanged = false;
}

} // namespace
