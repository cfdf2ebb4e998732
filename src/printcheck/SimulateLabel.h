#pragma once

// A compiled label through the virtual printer of its model, as a download or a direct print
// would bring it there, and the comparison of what it prints with the label view.

#include "printer/LabelCompiler.h"
#include "printersim/PrinterReport.h"
#include "printersim/ScaleStage.h"

#include <QImage>
#include <QSize>

#include <vector>

struct CPrintPaperType;

// The road to the printer: a label download (the pictures as the download dialog sends them,
// the program kept by the scale, which fills in the variables when it prints) or a direct
// print (the pictures and the program as the print dialog sends them, samples in place of the
// variables).
enum class SimulatedRoute { Download, Print };

struct SimulationOptions
{
    SimulatedRoute route = SimulatedRoute::Download;
    int codePage = 65001; // the code page of the program's bytes
    VariableValues values; // what the scale fills in; empty: the values the view shows
    int dotsPerMm = 8;
    QSize labelSize { 400, 240 }; // the label loaded in the printer, in dots
};

// The options for a label: its resolution and size, the rest as given.
SimulationOptions SimulationOptionsFor(const CPrintPaperType& paper);

struct SimulatedPrint
{
    // The label printed, one bit a dot (index 1 black) at the printer's resolution: the first
    // label the program prints, else its buffer as the bytes left it; null when nothing was
    // drawn.
    QImage image;
    std::vector<PrinterReport> reports; // in the order the printer read the bytes
    std::vector<QString> contents; // each text, barcode and QR code's content, as printed
};

// Sends the compiled label's pictures and program to the printer of a model and returns what
// it prints. The compile must not have been refused.
SimulatedPrint SimulateLabel(const CompiledLabel& compiled, int model, const SimulationOptions& options = {});

struct ImageDiff
{
    // The printed label on the left and the view's drawing on the right, both in black and
    // white, each dot where they differ in red.
    QImage image;
    qint64 differing = 0; // dots that differ
    qint64 compared = 0; // dots compared: the larger width by the larger height
    double Share() const { return compared > 0 ? double(differing) / double(compared) : 0.0; }
};

// Compares two labels dot by dot (dark or light); where one image is smaller, its missing dots
// count as light.
ImageDiff DiffImages(const QImage& printed, const QImage& view);
