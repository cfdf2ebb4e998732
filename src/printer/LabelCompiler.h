#pragma once

#include "label/QuilletDoc.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A picture that goes with a compiled program, under the name the program calls it by.
struct CompiledPicture
{
    int object = -1; // its object's index in the label
    QString name;
    QByteArray bmp; // one-bit BMP; empty when the compile drew nothing (an empty rectangle)
    // drawn by the compile for a text picture or fixed QR code, which keeps it (a text drawn as
    // a picture for a printer font that lacks its characters keeps none)
    bool rendered = false;

    bool ToSend() const { return !bmp.isEmpty(); }
};

// What a compile gives: the program, and the pictures to send with it.
struct CompiledLabel
{
    // The printer program, a wide string in the escape language of label texts ending with the
    // end-of-program variable; empty for a model without a language, or when refused.
    QString program;
    // The label's pictures in label order: picture objects holding an image, text pictures and
    // fixed QR codes with the image the compile drew (or, where the language does not place
    // them, the one they hold). Only those ToSend() go to the printer.
    std::vector<CompiledPicture> pictures;
    // Why the label cannot be sent, naming the first object at fault: a picture whose name the
    // program cannot carry (PictureNameProblem), a text the language cannot carry, or a text
    // picture or fixed QR code larger than the label. Empty when it can.
    QString refusal;
};

// Compiles a laid-out label into the printer program of its model: TSPL (models 0, 1, 4, 5),
// EPL (2, 3), the Minyou byte protocol (6), GoDEX EZPL (7) or ZPL (20). Object texts go in with
// their variables, each character written so that the printer reads it as typed (QuoteText); a
// text the language cannot carry refuses the compile. The label is left as it is.
//
// The label number names the generated pictures ("I%dTP%d" for text pictures, "I%dBP%d" for
// fixed QR codes); the code page is the one the program will be sent in (the GoDEX QR length
// depends on it).
CompiledLabel CompileLabel(const CQuilletDoc& doc, int labelNumber, int codePage);

// Compiles a label as the user-label program does: models 0 and 1 in TSPL, whose size line
// counts the label in millimetres of 8 dots whatever its resolution ("SIZE %2d mm,%2d mm"),
// models 2 and 3 in EPL and model 4 in ZPL, each otherwise as CompileLabel writes it. Any other
// model gives an empty program.
CompiledLabel CompileUserLabel(const CQuilletDoc& doc, int labelNumber, int codePage);

// Gives each text picture and fixed QR code the name and the freshly drawn image the compile
// made for it, as a download, a print or an export leaves the label.
void KeepCompiledPictures(CQuilletDoc& doc, const CompiledLabel& compiled);
