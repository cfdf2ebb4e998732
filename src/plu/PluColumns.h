#pragma once

#include "plu/PluTable.h"

#include <vector>

// The columns a layout of the PLU table shows, in order: the table column, its header (a string
// table identifier), its width in pixels and how sorting by it compares.
struct PluColumn
{
    enum Sort { AS_TEXT, AS_REAL, AS_INTEGER };

    int column;
    int header;
    int width;
    Sort sort;
};

const std::vector<PluColumn>& PluColumns(CPluTable::Mode mode, bool limits);
