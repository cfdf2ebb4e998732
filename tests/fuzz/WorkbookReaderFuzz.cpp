// Feeds arbitrary bytes to the xls and xlsx readers, as a file, since the book libraries read
// from paths. Whatever they make of it must come back as a sheet or as nothing, never a crash.

#include "plu/Workbook.h"

#include <QFile>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QStringLiteral("/dev/shm/workbook-fuzz-%1").arg(getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    for (const auto& sheet : { WorkbookDetail::ReadXls(path), WorkbookDetail::ReadXlsx(path) }) {
        if (!sheet)
            continue;
        // Every cell the sheet claims in the columns it keeps can be read.
        const int columns = std::min(sheet->usedColumns, WorkbookDetail::Sheet::kKeptColumns);
        for (int row = 0; row < sheet->usedRows; ++row) {
            for (int column = 0; column < columns; ++column)
                (void)sheet->At(row, column);
        }
    }
    return 0;
}
