#pragma once

#include "plu/Workbook.h"

#include <QFile>

#include <freexl.h>

// An xls book read by FreeXL, a reader independent of ours: the tests check with it that the
// books we write open in other programs too. Nothing when FreeXL refuses the book.
inline std::optional<WorkbookDetail::Sheet> ReadWithFreeXl(const QString& path)
{
    const void* handle = nullptr;
    std::optional<WorkbookDetail::Sheet> result;
    unsigned int sheets = 0;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) == FREEXL_OK
        && freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) == FREEXL_OK && sheets > 0
        && freexl_select_active_worksheet(handle, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK) {
        WorkbookDetail::Sheet sheet;
        sheet.cells.resize(rows);
        for (unsigned int i = 0; i < rows; ++i) {
            std::vector<WorkbookDetail::CellValue>& cells = sheet.cells[i];
            cells.resize(columns, QString());
            for (unsigned short j = 0; j < columns; ++j) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, i, j, &value) != FREEXL_OK)
                    continue;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cells[j] = double(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cells[j] = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cells[j] = QString::fromUtf8(value.value.text_value);
                    break;
                default:
                    break;
                }
            }
        }
        // The sheet's DIMENSIONS record gives the used range, from row and column 0.
        sheet.usedRows = int(rows);
        sheet.usedColumns = int(columns);
        result = std::move(sheet);
    }
    if (handle)
        freexl_close(handle);
    return result;
}
