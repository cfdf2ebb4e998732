#include "editor/widgets/PrinterPreviewDlg.h"

#include "printcheck/PrinterPreview.h"
#include "variables/Locale.h"
#include "variables/UiText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The picture's zoom: whole dots, as large as fits a screen-sized dialog, at least one.
int DotZoom(QSize image)
{
    if (image.isEmpty())
        return 1;
    return std::clamp(std::min(1400 / image.width(), 700 / image.height()), 1, 4);
}

} // namespace

CPrinterPreviewDlg::CPrinterPreviewDlg(const CQuilletDoc& laidOut, QWidget* parent)
    : QDialog(parent)
    , m_picture(new QLabel)
    , m_summary(new QLabel)
    , m_reports(new QListWidget)
{
    setWindowTitle(UiText("quillet.ID_BUTTON_PRINTERPREVIEW"));
    const PrinterPreview preview = PreviewOnPrinter(laidOut);

    if (!preview.diff.image.isNull()) {
        const int zoom = DotZoom(preview.diff.image.size());
        m_picture->setPixmap(QPixmap::fromImage(preview.diff.image.scaled(
            preview.diff.image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_picture);
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Dark);

    if (!preview.problem.isEmpty())
        m_summary->setText(preview.problem);
    else
        m_summary->setText(UiText("quillet.PREVIEW_SUMMARY")
                               .arg(100.0 * preview.diff.Share(), 0, 'f', 2)
                               .arg(preview.diff.differing));
    m_summary->setWordWrap(true);
    const UiLanguage language = Locale::Language();
    for (const PrinterReport& report : preview.print.reports)
        m_reports->addItem(FormatReport(report, language));
    m_reports->setVisible(m_reports->count() > 0);
    m_reports->setMaximumHeight(m_reports->fontMetrics().height() * 8);
    // The whole label shows when the screen has room for it.
    const QSize picture = m_picture->sizeHint();
    scroll->setMinimumSize(std::min(picture.width() + 4, 1400), std::min(picture.height() + 4, 600));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(UiText("quillet.PREVIEW_CLOSE"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_reports);
    layout->addWidget(buttons);
    adjustSize();
}
