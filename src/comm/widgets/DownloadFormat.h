#pragma once

#include "comm/LabelDownload.h"
#include "comm/PortChoice.h"
#include "comm/PortDiscovery.h"

#include <memory>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The remembered serial port and baud rate list indexes of the download dialog ("PORT", "BPS"),
// and the port the user typed into the port box instead of choosing an entry ("PORTPATH",
// empty when an entry was chosen): the program sets them from its settings at start, and a
// download that opened its port changes them.
extern int g_nPortIndex;
extern int g_nBaudIndex;
extern QString g_strPortPath;

// The download dialog: sends the current label into a slot of the scale, with its pictures,
// and sets the scale's clock. The work is RunLabelDownload and RunSetTime; the dialog gathers
// the choices, shows the status and keeps painting while it waits.
class CDownloadFormat : public QDialog
{
    Q_OBJECT

public:
    // ports: the serial ports found; the list shows them as the position rule says.
    CDownloadFormat(CQuilletDoc& doc, std::vector<SerialPortInfo> ports, QWidget* parent = nullptr);

    QString Status() const;
    bool IsCompact() const { return m_bCompact; }

    // The controls, for the window's own tests.
    QComboBox* PortBox() const { return m_port; }
    QComboBox* LabelNumberBox() const { return m_labelNumber; }
    QCheckBox* PicturesBox() const { return m_pictures; }
    QCheckBox* FormatFirstBox() const { return m_formatFirst; }
    QLabel* PfText() const { return m_pfText; }

    void Download();
    void SetTime();
    void ToggleCompact();

    QLabel* StatusLabel() const { return m_status; }
    // How a run waits: WaitPumping, unless a test shortens the waits.
    void SetWait(WaitFunction wait) { m_wait = std::move(wait); }

signals:
    // A download opened the port: the program keeps the indexes in its settings.
    void portRemembered(int portIndex, int baudIndex);
    // ... and the typed port beside them (SaveTypedPort), empty when an entry was chosen.
    void portPathRemembered(const QString& typedPort);

private:
    int CodePage() const;
    // The line to the chosen port, and how a run on it reports: the status tells under its text
    // why a run failed, where it knows (a line that did not open, a scale that did not answer).
    std::unique_ptr<ScaleLine> ChosenLine(PortPick& pick) const;
    TransferReport Report(const PortPick& pick);
    // Shows the status, the dialog growing as tall as its lines need.
    void ShowStatus(const QString& status);
    void SetBusy(bool busy);

    CQuilletDoc& m_doc;
    std::vector<SerialPortInfo> m_ports;
    bool m_bCompact = false;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_labelNumber = nullptr;
    QComboBox* m_codePage = nullptr;
    QLabel* m_pfText = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_pictures = nullptr;
    QCheckBox* m_formatFirst = nullptr;
    QPushButton* m_setTime = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_download = nullptr;
    QWidget* m_fullOnly = nullptr;
    WaitFunction m_wait;
};
