#pragma once

#include "printersim/VirtualPrinter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

// The labels the virtual scale would print, drawn by the virtual printer: each label program the
// scale keeps becomes label-NN.png in a directory (its printer's reports in label-NN.txt, one a
// line), printed with the pictures its printer holds; a picture that arrives later prints every
// label kept so far again.
class CPrintDir
{
public:
    using Logger = std::function<void(const QString&)>;

    // `model` is the scale's printer; -1 takes each program's own language.
    CPrintDir(QString dir, int model, Logger log);

    void LabelStored(int slot, const QByteArray& program);
    void PictureStored(const QByteArray& name, const QByteArray& picture);

private:
    void Print(int slot);

    QString m_dir;
    int m_model;
    Logger m_log;
    std::map<int, QByteArray> m_programs;
    PrinterMemory m_pictures;
};
