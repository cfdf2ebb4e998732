#pragma once

#include "common/Result.h"

#include <QByteArrayView>
#include <QString>

// Writes bytes as the whole content of the file at path: through a temporary file beside it that
// takes the name only when every byte is written and flushed, so that a failure leaves any file
// that was there as it was. A failure's message is the system's reason alone; the caller names
// the file as its own messages do.
Result WriteFileAtomically(const QString& path, QByteArrayView bytes);
