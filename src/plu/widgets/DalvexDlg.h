#pragma once

#include "comm/PortDiscovery.h"
#include "comm/ScaleLine.h"
#include "plu/DalvexSettings.h"
#include "plu/PluDownload.h"
#include "plu/PluTable.h"
#include "plu/PluTableModel.h"
#include "startup/Startup.h"
#include "variables/Catalogue.h"

#include <QDialog>

#include <memory>
#include <vector>

class CMFCListCtrlEx;
class QAction;
class QComboBox;
class QLabel;
class QToolBar;

// Dalvex's main window: the toolbar with the program's commands, the port, baud and code page
// boxes, the status text and the PLU table. The table lives in its model (PluTableModel), which
// the list shows and edits; every edit of a cell goes to the table, which decides when a row is
// complete.
class CDalvexDlg : public QDialog
{
    Q_OBJECT

public:
    CDalvexDlg(const DalvexSettings& settings, std::vector<SerialPortInfo> ports,
        Restarter restarter = DetachedRestarter(), QWidget* parent = nullptr);
    ~CDalvexDlg() override;

    // The commands, as the toolbar runs them; Import and Export with the file already chosen.
    void ImportTable(const QString& path);
    void ExportTable(const QString& path);
    void Download();
    void NewTable();
    void AddRow();
    void DeleteRow();
    void SetPricing();
    void SetCounting();
    void ToggleLimits();
    void SwitchLanguage(int language);

    const CPluTable& Table() const { return m_model->Table(); }
    CMFCListCtrlEx* List() const { return m_list; }
    QString StatusText() const;
    QAction* Action(const QString& name) const;
    QComboBox* PortBox() const { return m_port; }
    QComboBox* BaudBox() const { return m_baud; }
    QComboBox* CodePageBox() const { return m_codePage; }
    QLabel* StatusLabel() const { return m_status; }
    bool IsDownloading() const { return m_download.IsRunning(); }
    // How long the scale has to answer each record (kPluReplyTimeout unless a test shortens it).
    void SetReplyTimeout(int ms) { m_download.SetReplyTimeout(ms); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Escape ends an edit in the list; it never closes the window and its table.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString Text(int id) const;
    void BuildToolbar();
    void RebuildTable();
    void SizeColumns();
    void SetMode(CPluTable::Mode mode);
    void ChooseImport();
    void ChooseExport();
    void Message(const QString& text);
    // The rows the download cannot send, in one box: the heading and a list of the rows, or for a
    // long list its first rows and the whole list under the details.
    void ShowBadRows(const QStringList& lines);
    // Whether the rows may go (New, closing, a new language): true unless rows wait for an
    // export and the user cancels the question.
    bool MayDropRows();

    UiLanguage m_language;
    std::vector<SerialPortInfo> m_ports;
    Restarter m_restarter;

    CPluTable::Mode m_nPluMode;
    bool m_bLimits;
    bool m_bRestart = false;
    PluTableModel* m_model;

    QToolBar* m_toolbar;
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_codePage;
    QLabel* m_status;
    CMFCListCtrlEx* m_list;
    QAction* m_pricing = nullptr;
    QAction* m_counting = nullptr;
    QAction* m_limits = nullptr;

    // The line outlives the download that uses it: a run still going is ended first.
    std::unique_ptr<ScaleLine> m_line;
    CPluDownload m_download;
};
