#pragma once

// What the virtual scale's printer made of a label it keeps (scalesim --print-dir): the picture
// in DIR/label-NN.png and the printer's reports in DIR/label-NN.txt, one a line.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

struct ScalePrint
{
    QImage image;
    QStringList reports;
};

// The reports of the label printed from the slot; nullopt while label-NN.txt is not there, so
// that a print that has not come yet never reads as one without reports.
inline std::optional<QStringList> ScalePrintReports(const QDir& prints, int slot)
{
    QFile file(prints.filePath(QStringLiteral("label-%1.txt").arg(slot, 2, 10, QChar(u'0'))));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The print of the slot as the folder holds it now; nullopt while its picture or its reports
// are not there. The scale writes each file whole, the picture first.
inline std::optional<ScalePrint> ReadScalePrint(const QDir& prints, int slot)
{
    const std::optional<QStringList> reports = ScalePrintReports(prints, slot);
    if (!reports)
        return std::nullopt;
    const QImage image(prints.filePath(QStringLiteral("label-%1.png").arg(slot, 2, 10, QChar(u'0'))));
    if (image.isNull())
        return std::nullopt;
    return ScalePrint { image, *reports };
}

// Waits up to patienceMs for the print of the slot until `finished` holds for it, and gives the
// last print read; nullopt when none came. The scale prints a label when its closing bytes
// arrive, which can be after the program that sent them has exited, and prints it again as
// each of its pictures arrives.
inline std::optional<ScalePrint> WaitForScalePrint(const QDir& prints, int slot,
    const std::function<bool(const ScalePrint&)>& finished = {}, int patienceMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    std::optional<ScalePrint> print;
    while (true) {
        print = ReadScalePrint(prints, slot);
        if ((print && (!finished || finished(*print))) || waited.elapsed() >= patienceMs)
            return print;
        QThread::msleep(50);
    }
}
