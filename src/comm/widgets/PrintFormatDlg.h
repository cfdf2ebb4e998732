#pragma once

#include "comm/DirectPrint.h"
#include "comm/PortDiscovery.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The print dialog: prints the current label once on a printer attached by USB or RS232. The
// work is RunDirectPrint; the dialog gathers the output, baud rate, code page and pictures, and
// says under the Print button how the last print went.
class CPrintFormatDlg : public QDialog
{
    Q_OBJECT

public:
    CPrintFormatDlg(CQuilletDoc& doc, std::vector<UsbPrinterInfo> printers, std::vector<SerialPortInfo> ports,
        QWidget* parent = nullptr);

    QComboBox* OutputBox() const { return m_output; }
    QCheckBox* PicturesBox() const { return m_pictures; }

    // Prints; false when nothing was printed (the reason was shown).
    bool Print();

    // What the last Print came to: "Succeed", or "Open fail" with why under it; empty before the
    // first print and after one that ended in a message.
    QString Status() const;
    QLabel* StatusLabel() const { return m_status; }

private:
    int CodePage() const;
    // Shows the status, the dialog growing as tall as its lines need.
    void ShowStatus(const QString& status);

    CQuilletDoc& m_doc;
    std::vector<UsbPrinterInfo> m_printers;
    std::vector<SerialPortInfo> m_ports;
    QComboBox* m_output;
    QComboBox* m_baud;
    QComboBox* m_codePage;
    QCheckBox* m_pictures;
    QPushButton* m_print;
    QLabel* m_status;
};
