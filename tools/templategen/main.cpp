// templategen: makes a built-in template's .KLT file from its description, at build time.
//   templategen SOURCE.json OUTPUT.klt
// The description is read as resources/templates/README.md says and the template written by
// the label's own writer; on a fault the program names the file and the field and writes
// nothing.

#include "TemplateSource.h"

#include "label/RegularFile.h"

#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3 || FormFromPath(QString::fromLocal8Bit(argv[2])) != LabelForm::Template) {
        std::fprintf(stderr, "usage: templategen SOURCE.json OUTPUT.klt\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QString error;
    const std::optional<QByteArray> json = RegularFile::ReadAll(source, &error);
    std::optional<CQuilletDoc> doc;
    if (json)
        doc = ReadTemplateSource(*json, QFileInfo(source).dir(), &error);
    if (!doc) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(error));
        return 1;
    }
    const Result saved = doc->Save(output);
    if (!saved.ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(output), qPrintable(saved.message));
        return 1;
    }
    return 0;
}
