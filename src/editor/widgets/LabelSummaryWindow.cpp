#include "editor/widgets/LabelSummaryWindow.h"

#include "comm/widgets/DownloadFormat.h"
#include "label/LabelDescription.h"
#include "preview/LabelDrawing.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTreeWidget>

LabelSummaryWindow::LabelSummaryWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_picture(new QLabel)
    , m_tree(new QTreeWidget)
{
    m_doc.m_astrFonts = QFontDatabase::families();
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({ tr("Parameter"), tr("Value") });
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_picture);
    scroll->setBackgroundRole(QPalette::Dark);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(scroll);
    splitter->addWidget(m_tree);
    splitter->setSizes({ 360, 200 });
    setCentralWidget(splitter);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &LabelSummaryWindow::ChooseFile);
    file->addSeparator();
    file->addAction(tr("E&xit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* label = menuBar()->addMenu(tr("&Label"));
    label->addAction(tr("&Download..."), this, [this] {
        CDownloadFormat dialog(m_doc, EnumerateSerialPorts(), this);
        dialog.exec();
    });

    setAcceptDrops(true);
    resize(900, 560);
    Refresh();
}

QString LabelSummaryWindow::DroppedLabel(const QMimeData* data)
{
    if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().front().isLocalFile())
        return {};
    const QString path = data->urls().front().toLocalFile();
    return FormFromPath(path) ? path : QString();
}

void LabelSummaryWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedLabel(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void LabelSummaryWindow::dropEvent(QDropEvent* event)
{
    const QString path = DroppedLabel(event->mimeData());
    if (!path.isEmpty()) {
        OpenFile(path);
        event->acceptProposedAction();
    }
}

bool LabelSummaryWindow::OpenFile(const QString& path)
{
    const FileResult result = m_doc.Open(path);
    m_path = result.ok ? path : QString();
    if (!result.ok)
        QMessageBox::warning(this, QStringLiteral("Quillet"), result.message);
    Refresh();
    return result.ok;
}

void LabelSummaryWindow::ChooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open"), QString(), tr("Label files (*.klb *.KLB *.klt *.KLT);;All files (*)"));
    if (!path.isEmpty())
        OpenFile(path);
}

void LabelSummaryWindow::Refresh()
{
    setWindowTitle((m_path.isEmpty() ? tr("Untitled") : QFileInfo(m_path).fileName()) + QStringLiteral(" - Quillet"));
    const QImage image = RenderLabel(m_doc, { false, std::nullopt });
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->adjustSize();
    m_tree->clear();
    const CPrintPaperType& paper = m_doc.m_paper;
    auto* label = new QTreeWidgetItem(m_tree, { tr("Label"),
        tr("%1 x %2 mm (%3 x %4 dots)")
            .arg(paper.m_nWidth / double(paper.DotsPerMm()))
            .arg(paper.m_nHeight / double(paper.DotsPerMm()))
            .arg(paper.m_nWidth)
            .arg(paper.m_nHeight) });
    new QTreeWidgetItem(label, { tr("Paper"), DescribePaper(paper) });
    for (size_t i = 0; i < m_doc.m_objects.size(); ++i) {
        const CPrintContentType& object = m_doc.m_objects[i];
        const QString description = DescribeObject(object, m_doc.m_bTemplate != 0);
        auto* item = new QTreeWidgetItem(label, { QStringLiteral("%1 %2").arg(i).arg(KindName(object.m_nKind)), description });
        item->setToolTip(1, description);
    }
    m_tree->expandAll();
}
