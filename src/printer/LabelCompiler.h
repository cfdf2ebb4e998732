#pragma once

#include "label/QuilletDoc.h"

#include <QString>

// Compiles a label into the printer program of its model: TSPL (models 0, 1, 4, 5), EPL (2, 3),
// the Minyou byte protocol (6), GoDEX EZPL (7) or ZPL (20); any other model gives an empty
// program. The program is a wide string in the escape language of label texts and ends with the
// end-of-program variable. Object texts go in as stored, variables and all.
//
// The label number names the generated pictures ("I%dTP%d" for text pictures, "I%dBP%d" for
// fixed QR codes); the code page is the one the program will be sent in (the GoDEX QR length
// depends on it). Each text picture and fixed QR code gets its name in m_strPicName and a
// freshly rendered picture in m_pData; nothing else of the label changes.
//
// A label that cannot be sent gives an empty program, with the reason in error (when given),
// naming the first object at fault: a picture whose name the program cannot carry
// (PictureNameProblem), or a text picture or fixed QR code larger than the label.
QString CompileLabel(CQuilletDoc& doc, int labelNumber, int codePage, QString* error = nullptr);
