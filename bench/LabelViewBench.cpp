// Editing in the main window: one step of a drag on a label of 1,000 objects (the selection
// moves, the view repaints, the grid refreshes X and Y in place) at 100 % and 400 %, and
// recording one step of the undo history for a label of 6 MB (100 pictures of 60 KB).

#include "editor/LabelDocument.h"
#include "editor/widgets/MainFrame.h"
#include "editor/widgets/QuilletView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A label of 1,000 objects: texts, boxes and bars on a grid over a 100 x 60 mm label.
void FillBusyLabel(LabelDocument& document)
{
    CQuilletDoc& doc = document.Doc();
    doc.m_paper.m_nWidth = 800;
    doc.m_paper.m_nHeight = 480;
    const qint32 kinds[] = { KIND_TEXT, KIND_BOX, KIND_BAR };
    for (int i = 0; i < 1000; ++i) {
        CPrintContentType object;
        object.m_nKind = kinds[i % 3];
        object.m_nX = (i % 40) * 20;
        object.m_nY = (i / 40) * 19;
        object.m_nWidth = 16;
        object.m_nHeight = 12;
        object.m_nFont = object.m_nKind == KIND_TEXT ? 1 : 2;
        object.m_nXZoom = 1;
        object.m_nYZoom = 1;
        object.m_strText = QStringLiteral("T%1").arg(i);
        doc.AddObject(object);
    }
}

void BM_DragStep(benchmark::State& state)
{
    CMainFrame frame(QuilletSettings {}, [](const QString&, const QStringList&) { return true; });
    frame.resize(1400, 900);
    frame.show();
    CQuilletView& view = *frame.View();
    view.SetZoom(int(state.range(0)));
    LabelDocument& document = frame.Label();
    FillBusyLabel(document);
    document.SetSelection({ 400, 401, 402, 403, 404 }, 404);
    QApplication::processEvents();
    LabelEditing editing(document);
    const CPrintContentType& dragged = document.Doc().m_objects[404];
    const QPoint start(dragged.m_rcBound.left + 1, dragged.m_rcBound.top + 1);
    editing.Press(start);
    int step = 0;
    for (auto _ : state) {
        // Back and forth by one dot, so the selection stays where it is drawn.
        editing.Move(start + QPoint(step++ % 2, 0), false);
        view.viewport()->repaint();
    }
    editing.Release(start, false);
    document.SetModified(false);
}
BENCHMARK(BM_DragStep)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecordUndoStepOfA6MbLabel(benchmark::State& state)
{
    LabelDocument document;
    CQuilletDoc& doc = document.Doc();
    for (int i = 0; i < 100; ++i) {
        CPrintContentType picture;
        picture.m_nKind = KIND_PICTURE;
        picture.m_nX = i;
        picture.m_strText = QStringLiteral("P%1").arg(i);
        picture.m_pData = QByteArray(60 * 1024, char(i));
        doc.AddObject(picture);
    }
    int x = 0;
    for (auto _ : state)
        document.SetProperty(0, &CPrintContentType::m_nX, ++x % 300);
}
BENCHMARK(BM_RecordUndoStepOfA6MbLabel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile; // the window's settings go here
    qputenv("XDG_CONFIG_HOME", profile.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
