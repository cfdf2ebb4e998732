#pragma once

#include "label/QuilletDoc.h"

#include <QJsonObject>
#include <QStringList>

// Plain descriptions of a label for the command-line tool and the summary window:
// one line for the paper record and one line per object, texts as stored (escapes unexpanded).
QString DescribePaper(const CPrintPaperType& paper);
QString DescribeObject(const CPrintContentType& object, bool withTemplateFields);
QStringList DescribeLabel(const CQuilletDoc& doc);

// The same as a JSON object: {"form", "version", "paper": {...}, "objects": [...]}.
QJsonObject LabelToJson(const CQuilletDoc& doc);
