#pragma once

#include "comm/PortDiscovery.h"
#include "userlabel/UserLabel.h"

#include <QDialog>

#include <map>
#include <vector>

class CLabelPreview;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;

// The user-label program's window: the port and baud rate boxes, the Download button and the
// status; below them a caption and an editor for each editable field of the label, three to a
// row (a picture's editor is a file name with a button to browse for it); below those the
// label as it prints, drawn again at every keystroke. The work is UserLabel and
// RunUserLabelDownload; the window shows it.
class COstrelDlg : public QDialog
{
    Q_OBJECT

public:
    // ports: the serial ports found, listed as the position rule says. The profile holds the
    // port and baud rate boxes' indexes; a Download whose port opened writes them.
    COstrelDlg(
        UserLabel label, std::vector<SerialPortInfo> ports, QSettings& profile, QWidget* parent = nullptr);
    ~COstrelDlg() override;

    const UserLabel& Label() const { return m_label; }
    QString Status() const;

    // The controls, for the window's own tests.
    QComboBox* PortBox() const { return m_port; }
    QComboBox* BaudBox() const { return m_baud; }
    QPushButton* DownloadButton() const { return m_download; }
    // The editor of the object at that index; null for an object that has none.
    QLineEdit* FieldEditor(int object) const;
    QLabel* FieldCaption(int object) const;
    CLabelPreview* Preview() const { return m_preview; }

    void Download();
    // Takes the picture file chosen for the picture at that index, as its browse button does.
    void ChoosePicture(int object, const QString& path);

private:
    // A change of an editor's text, applied to its object at once; a picture file that does not
    // load says why in the status line while its path is typed (until one loads), in a message
    // box when chosen.
    void Apply(int object, const QString& text, bool chosen);
    void Browse(int object);
    void AddFields();

    UserLabel m_label;
    std::vector<SerialPortInfo> m_ports;
    QSettings& m_profile;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QPushButton* m_download = nullptr;
    QLabel* m_status = nullptr;
    QString m_fieldMessage; // what a typed picture path last said in the status line
    CLabelPreview* m_preview = nullptr;
    struct Field
    {
        QLabel* caption;
        QLineEdit* editor;
    };
    std::map<int, Field> m_fields;
};
