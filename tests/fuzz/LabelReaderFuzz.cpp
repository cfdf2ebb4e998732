// Feeds arbitrary bytes to the label file reader in both forms. Whatever it accepts must
// write back and read again to the same label.

#include "label/QuilletDoc.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(QByteArrayView stream, LabelForm form, int codePage)
{
    CQuilletDoc doc;
    if (doc.Read(stream, form, codePage) != ReadStatus::Ok)
        return;
    const QByteArray written = doc.Write(form);
    CQuilletDoc reread;
    if (reread.Read(written, form, codePage) != ReadStatus::Ok || reread.m_objects != doc.m_objects
        || reread.m_paper != doc.m_paper || reread.Write(form) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView stream(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(stream, LabelForm::Label, 1252);
    Check(stream, LabelForm::Template, 936);
    return 0;
}
