#pragma once

#include "common/Result.h"
#include "label/QuilletDoc.h"

#include <QString>

// Writing a label's printer program to a file: as text (".txt", UTF-16LE with a byte-order
// mark, escapes as their characters) or as the bytes a download would send (any other name).

constexpr int kExportCapacity = 4096;

// The path the Export command writes: the chosen name with ".bin" (byte filter) or ".txt"
// (text filter) appended unless it already ends so, in any case.
QString ExportPath(const QString& chosen, bool byteFilter);

// The code page of a byte export: 950 for the traditional-Chinese locales, 936 for the
// simplified ones, UTF-8 for any other.
int ExportCodePage(int lcid);

// Compiles the label (label number 0) and writes it to path, replacing a file that is there,
// through a temporary file. The message is what the window shows afterwards ("Export success :
// PATH" for text, the path for bytes) or, on failure, why nothing was written: the object at
// fault when the label cannot be compiled, or the output file and the reason it was not
// written.
Result ExportProgram(CQuilletDoc& doc, const QString& path, int lcid);
