#pragma once

#include <QFont>

// Fonts as the label's printer-font model describes them: a face, a character cell height and
// an average character width in dots, a weight on the 0 to 900 scale and italic. The face is
// as large as fits the cell height with its ascent and descent; the width stretches it to that
// average.
QFont MakeCellFont(
    const QString& face, int cellHeight, int averageWidth, int weight = 400, bool italic = false);

// The face every printer-font text and barcode digit line is drawn in.
QString SongFace();

// Maps the faces that labels name ("宋体", "SimSun", "Arial") to the installed ones; called once.
void InstallFontSubstitutions();
