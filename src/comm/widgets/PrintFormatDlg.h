#pragma once

#include "comm/DirectPrint.h"
#include "comm/PortDiscovery.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

// The print dialog: prints the current label once on a printer attached by USB or RS232. The
// work is RunDirectPrint; the dialog gathers the output, baud rate, code page and pictures.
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

    // The text of the tip the last Print showed at the pointer ("Open fail" and why), if any.
    const QString& LastTip() const { return m_lastTip; }

private:
    int CodePage() const;

    CQuilletDoc& m_doc;
    std::vector<UsbPrinterInfo> m_printers;
    std::vector<SerialPortInfo> m_ports;
    QComboBox* m_output;
    QComboBox* m_baud;
    QComboBox* m_codePage;
    QCheckBox* m_pictures;
    QPushButton* m_print;
    QString m_lastTip;
};
