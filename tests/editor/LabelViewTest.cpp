// The label view driven as a user drives it: real mouse presses, drags and keys at window
// coordinates, at 100 % and at 200 % zoom, with the ribbon's buttons clicked.

#include "editor/LabelDocument.h"
#include "editor/widgets/MainFrame.h"
#include "editor/widgets/PropertyGrid.h"
#include "editor/widgets/PropertyPane.h"
#include "editor/widgets/QuilletView.h"
#include "preview/LabelDrawing.h"
#include "printer/PrinterModels.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Answers the next message box with the button.
void Answer(QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(button)->click();
    });
}

// Clicks the ribbon or quick-access button of a command.
void Click(CMainFrame& frame, const char* command)
{
    for (QToolButton* button : frame.findChildren<QToolButton*>()) {
        if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(command)
            && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 8));
            return;
        }
    }
    ADD_FAILURE() << "no button for " << command;
}

// The middle of a label dot on the view's viewport.
QPoint At(const CQuilletView& view, QPoint dot)
{
    const int half = view.Zoom() / 200;
    return view.ToViewport(dot) + QPoint(half, half);
}

void ClickAt(CQuilletView& view, QPoint dot, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, At(view, dot));
}

void Drag(CQuilletView& view, QPoint from, QPoint to)
{
    QWidget* viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, At(view, from));
    const QPoint middle = (from + to) / 2;
    for (const QPoint dot : { middle, to }) {
        QMouseEvent move(QEvent::MouseMove, At(view, dot), viewport->mapToGlobal(At(view, dot)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, At(view, to));
}

QJsonArray SavedObjects(const QString& path)
{
    return LabelInfo(QStringLiteral(QUILLET_CLI), path)["objects"].toArray();
}

// Shows the window at a size where every ribbon panel is open and makes it the active one, so
// that its shortcuts take the keys.
bool ShowActive(CMainFrame& frame)
{
    frame.resize(1700, 900);
    frame.show();
    frame.activateWindow();
    return QTest::qWaitForWindowActive(&frame);
}

struct Placed
{
    const char* command;
    QPoint at;
};

} // namespace

// From an empty label to a designed one by mouse and keyboard alone, at 200 %.
TEST(LabelView, DesigningALabelByMouseAndKeyboard)
{
    QTemporaryDir dir;
    CMainFrame frame(QuilletSettings {});
    ASSERT_TRUE(ShowActive(frame));
    CQuilletView& view = *frame.View();
    view.SetZoom(200);
    const Placed placed[] = {
        { "ID_BUTTON_TEXT", { 20, 20 } },
        { "ID_BUTTON_BARCODE", { 20, 110 } },
        { "ID_BUTTON_BARCODEPIC", { 300, 120 } },
        { "ID_BUTTON_BAR", { 150, 20 } },
        { "ID_BUTTON_PICTURE", { 250, 20 } },
        { "ID_BUTTON_TEXTPIC", { 150, 60 } },
        { "ID_BUTTON_BOX", { 330, 20 } },
        { "ID_BUTTON_Eraser", { 200, 200 } },
        { "ID_BUTTON_REVERSE", { 100, 200 } },
    };
    for (const Placed& p : placed) {
        Click(frame, p.command);
        EXPECT_EQ(view.viewport()->cursor().shape(), Qt::CrossCursor) << p.command;
        ClickAt(view, p.at);
    }
    ASSERT_EQ(frame.Document().m_objects.size(), 9u);
    EXPECT_EQ(frame.Document().m_objects[2].m_nCodeType, kCodeTypeQr);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);

    // The box was placed last but one object before: select it, drag it 20 right and 30 down,
    // then nudge it two dots right.
    ClickAt(view, { 335, 25 });
    ASSERT_EQ(frame.Label().CurrentObject(), 6);
    Drag(view, { 335, 25 }, { 355, 55 });
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(
        QPoint(frame.Document().m_objects[6].m_nX, frame.Document().m_objects[6].m_nY), QPoint(352, 50));

    // Align the eraser's left edge with the text's.
    ClickAt(view, { 22, 22 });
    ClickAt(view, { 205, 205 }, Qt::ControlModifier);
    Click(frame, "ID_BUTTON_TOLEFT");
    EXPECT_EQ(frame.Document().m_objects[7].m_nX, 20);

    // Copy the reverse and paste it: 10 dots lower.
    ClickAt(view, { 105, 205 });
    Click(frame, "ID_EDIT_COPY");
    Click(frame, "ID_EDIT_PASTE");
    ASSERT_EQ(frame.Document().m_objects.size(), 10u);

    // Delete the QR code with the Delete key, confirmed; undo brings it back, redo takes it again.
    ClickAt(view, { 305, 125 });
    ASSERT_EQ(frame.Label().CurrentObject(), 2);
    Answer(QMessageBox::Ok);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(frame.Document().m_objects.size(), 9u);
    ASSERT_TRUE(ShowActive(frame)); // the window again after the question
    Click(frame, "ID_EDIT_UNDO");
    EXPECT_EQ(frame.Document().m_objects.size(), 10u);
    EXPECT_EQ(frame.Label().CurrentObject(), 2);
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(frame.Document().m_objects.size(), 9u);

    const QString path = dir.filePath(QStringLiteral("designed.klb"));
    ASSERT_TRUE(frame.Label().Save(path).ok);
    const struct
    {
        const char* kind;
        QPoint anchor;
    } expected[] = {
        { "text", { 20, 20 } },
        { "barcode", { 20, 110 } },
        { "bar", { 150, 20 } },
        { "picture", { 250, 20 } },
        { "textpic", { 150, 60 } },
        { "box", { 352, 50 } },
        { "eraser", { 20, 200 } },
        { "reverse", { 100, 200 } },
        { "reverse", { 100, 210 } },
    };
    const QJsonArray objects = SavedObjects(path);
    ASSERT_EQ(objects.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QJsonObject object = objects[i].toObject();
        EXPECT_EQ(object["kind"].toString(), expected[i].kind) << i;
        EXPECT_EQ(QPoint(object["x"].toInt(), object["y"].toInt()), expected[i].anchor) << i;
    }
    EXPECT_FALSE(frame.isWindowModified());
}

// Clicks, rubber bands and the arrow keys at both zooms: the same dots are hit.
TEST(LabelView, MouseAndKeysAtBothZooms)
{
    for (const int zoom : { 100, 200 }) {
        SCOPED_TRACE(zoom);
        CMainFrame frame(QuilletSettings {});
        ASSERT_TRUE(ShowActive(frame));
        CQuilletView& view = *frame.View();
        view.SetZoom(zoom);
        LabelDocument& document = frame.Label();
        document.InsertObject(KIND_BOX, {}, { 10, 10 }); // 10..30
        document.InsertObject(KIND_BOX, {}, { 20, 20 }); // 20..40, on top
        document.InsertObject(KIND_BOX, {}, { 100, 100 });

        ClickAt(view, { 25, 25 }); // the topmost of the two
        EXPECT_EQ(document.CurrentObject(), 1);
        ClickAt(view, { 29, 29 }, Qt::ControlModifier);
        EXPECT_EQ(document.CurrentObject(), 1);
        ClickAt(view, { 200, 200 }); // nothing there: the label
        EXPECT_EQ(document.CurrentObject(), -1);

        // The right button takes the first object under the point while none is current.
        // Its release opens the context menu: Copy, Paste, Delete.
        QStringList menu;
        QTimer::singleShot(0, [&menu] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                for (QAction* action : popup->actions())
                    menu << action->objectName();
                popup->close();
            }
        });
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, At(view, { 25, 25 }));
        QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, At(view, { 25, 25 }));
        EXPECT_EQ(document.CurrentObject(), 0);
        EXPECT_EQ(menu, (QStringList { "ID_EDIT_COPY", "ID_EDIT_PASTE", "ID_BUTTON_DELETE" }));

        // A rubber band over the lower two.
        ClickAt(view, { 200, 200 });
        Drag(view, { 150, 150 }, { 35, 35 });
        EXPECT_EQ(document.CurrentObject(), 2);
        EXPECT_TRUE(document.Doc().m_objects[1].m_bSelected && document.Doc().m_objects[2].m_bSelected);
        EXPECT_FALSE(document.Doc().m_objects[0].m_bSelected);

        // A drag of the selection clamped at the left edge: the leftmost anchor stops at 0.
        Drag(view, { 25, 25 }, { 0, 25 });
        EXPECT_EQ(document.Doc().m_objects[1].m_nX, 0);
        EXPECT_EQ(document.Doc().m_objects[2].m_nX, 80);
        QTest::keyClick(&view, Qt::Key_Left);
        EXPECT_EQ(document.Doc().m_objects[1].m_nX, 0);
        QTest::keyClick(&view, Qt::Key_Down);
        EXPECT_EQ(document.Doc().m_objects[2].m_nY, 101);

        // A press outside the label drops the armed insertion.
        frame.Action("ID_BUTTON_BAR")->trigger();
        ClickAt(view, { 500, 10 });
        EXPECT_EQ(document.Doc().m_objects.size(), 3u);
        EXPECT_EQ(view.ArmedKind(), -1);
        document.SetModified(false);
    }
}

// Escape drops an armed insertion wherever the focus is in the window: the next click on the
// label places nothing.
TEST(LabelView, EscapeDropsAnArmedInsertion)
{
    CMainFrame frame(QuilletSettings {});
    ASSERT_TRUE(ShowActive(frame));
    CQuilletView& view = *frame.View();
    auto* zoomBox = frame.findChild<QComboBox*>(QStringLiteral("ZoomBox"));
    ASSERT_TRUE(zoomBox && zoomBox->lineEdit());
    const struct
    {
        const char* name;
        QWidget* focus;
    } cases[] = {
        { "the view", &view },
        { "the property grid", frame.Properties()->Grid()->Tree() },
        { "the zoom box", zoomBox->lineEdit() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus->setFocus(Qt::OtherFocusReason);
        Click(frame, "ID_BUTTON_TEXT");
        ASSERT_EQ(view.ArmedKind(), KIND_TEXT);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(view.ArmedKind(), -1);
        EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
        ClickAt(view, { 20, 20 });
        EXPECT_TRUE(frame.Document().m_objects.empty());
    }
}

// Ctrl + the wheel zooms around the pointer; the zoom box shows it and takes a typed zoom.
TEST(LabelView, Zoom)
{
    CMainFrame frame(QuilletSettings {});
    ASSERT_TRUE(ShowActive(frame));
    CQuilletView& view = *frame.View();
    // A label larger than the window, so that the view can scroll to keep the pointer's dot.
    frame.Label().SetPaperProperty(&CPrintPaperType::m_nWidth, 2000);
    frame.Label().SetPaperProperty(&CPrintPaperType::m_nHeight, 1500);
    const QPoint pointer = At(view, { 100, 50 });
    QWheelEvent wheel(pointer, view.viewport()->mapToGlobal(pointer), {}, { 0, 120 }, Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(view.Zoom(), 150);
    EXPECT_EQ(view.ToLabel(pointer), QPoint(100, 50)); // the dot under the pointer stays

    auto* box = frame.findChild<QComboBox*>(QStringLiteral("ZoomBox"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), "150 %");
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "400");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(view.Zoom(), 400);
    QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view.Zoom(), 100);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view.Zoom(), 75);
    view.SetZoom(5000);
    EXPECT_EQ(view.Zoom(), CQuilletView::kMaxZoom);
    frame.Label().SetModified(false);
}

// The modified mark follows every change and only changes; closing after an alignment asks.
TEST(LabelView, EveryChangeMarksTheLabel)
{
    CMainFrame frame(QuilletSettings {});
    frame.show();
    LabelDocument& document = frame.Label();
    document.InsertObject(KIND_BOX, {}, { 10, 10 });
    document.InsertObject(KIND_BOX, {}, { 50, 30 });
    document.SetModified(false);

    frame.Action("ID_EDIT_SELECT_ALL")->trigger();
    EXPECT_FALSE(frame.isWindowModified()); // selecting changes nothing
    frame.Action("ID_BUTTON_TOTOP")->trigger();
    EXPECT_TRUE(frame.isWindowModified());
    Answer(QMessageBox::Cancel);
    EXPECT_FALSE(frame.close()); // asked, and cancelled
    frame.Action("ID_EDIT_UNDO")->trigger();
    EXPECT_FALSE(frame.isWindowModified()); // back to the label as saved
    EXPECT_TRUE(frame.close());
}

namespace {

// The pixels of the view's hatching colour inside a rectangle of an image.
int HatchPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixel(x, y) == CQuilletView::kUnprintableHatch ? 1 : 0;
    }
    return count;
}

// The viewport pixels of an object's rectangle.
QRect ShownRect(const CQuilletView& view, const LabelRect& r)
{
    return QRect(view.ToViewport({ r.left, r.top }), view.ToViewport({ r.right, r.bottom }) - QPoint(1, 1));
}

// The tooltip the view shows over a label dot.
QString TipAt(CQuilletView& view, QPoint dot)
{
    QToolTip::hideText(); // the tip goes after a moment
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QHelpEvent help(QEvent::ToolTip, At(view, dot), view.viewport()->mapToGlobal(At(view, dot)));
    QApplication::sendEvent(view.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// An object the label's printer cannot print is hatched in the view, at every zoom, and the
// tooltip over it says why; the label's own drawing, which render and the printers' pictures
// use, has no hatching.
TEST(LabelView, ObjectsThePrinterCannotPrintAreHatchedAndSayWhy)
{
    LabelDocument document;
    document.InsertObject(KIND_BAR, {}, { 10, 10 });
    document.InsertObject(KIND_REVERSE, {}, { 100, 10 });
    document.InsertObject(KIND_ERASER, {}, { 100, 60 });
    CQuilletView view(document);
    view.resize(800, 500);
    view.show();
    const struct
    {
        int model;
        int zoom;
        bool barHatched;
        bool reverseHatched;
        bool eraserHatched;
        const char* reverseTip;
        const char* eraserTip;
    } cases[] = {
        { MODEL_MINYOU, 100, false, true, false,
            "object 1 (reverse area): the Minyou printer prints no reverse areas", "" },
        { MODEL_MINYOU, 200, false, true, false,
            "object 1 (reverse area): the Minyou printer prints no reverse areas", "" },
        { MODEL_GODEX, 150, false, false, true, "",
            "object 2 (eraser): the GoDEX printer has no eraser, so what lies under it prints" },
        { MODEL_BUILTIN, 100, false, false, false, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SCOPED_TRACE(c.zoom);
        document.SetPaperProperty(&CPrintPaperType::m_nPrinter, c.model);
        view.SetZoom(c.zoom);
        const QImage shown = view.viewport()->grab().toImage();
        const std::vector<CPrintContentType>& objects = document.Doc().m_objects;
        EXPECT_EQ(HatchPixels(shown, ShownRect(view, objects[0].m_rcBound)) > 0, c.barHatched);
        EXPECT_EQ(HatchPixels(shown, ShownRect(view, objects[1].m_rcBound)) > 0, c.reverseHatched);
        EXPECT_EQ(HatchPixels(shown, ShownRect(view, objects[2].m_rcBound)) > 0, c.eraserHatched);
        EXPECT_EQ(HatchPixels(shown, shown.rect()) > 0, c.reverseHatched || c.eraserHatched);
        const QImage rendered = RenderLabel(document.Doc(), { false, std::nullopt });
        EXPECT_EQ(HatchPixels(rendered, rendered.rect()), 0);
        EXPECT_EQ(TipAt(view, { 110, 15 }), QString::fromUtf8(c.reverseTip));
        EXPECT_EQ(TipAt(view, { 110, 65 }), QString::fromUtf8(c.eraserTip));
        EXPECT_EQ(TipAt(view, { 15, 12 }), QString()); // the bar prints
    }

    // An object past the label's edge is hatched on the label only, where it is drawn.
    document.SetPaperProperty(&CPrintPaperType::m_nPrinter, MODEL_MINYOU);
    view.SetZoom(150);
    const int edge = document.Doc().m_paper.m_nWidth;
    document.InsertObject(KIND_REVERSE, {}, { edge - 10, 100 }); // 40 dots wide
    const QImage shown = view.viewport()->grab().toImage();
    const LabelRect& r = document.Doc().m_objects.back().m_rcBound;
    EXPECT_GT(HatchPixels(shown, ShownRect(view, { r.left, r.top, edge, r.bottom })), 0);
    EXPECT_EQ(HatchPixels(shown, ShownRect(view, { edge, r.top, r.right, r.bottom })), 0);
}
