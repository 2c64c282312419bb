#pragma once

#include "DB/DBStationGroups.h"
#include "DB/GUI/THourRestrictionGrid.h"
#include "DB/IDBBackend.h"
#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Instance/IDBConnection.h"

#include <QStringList>

#include <memory>
#include <vector>

class QAbstractItemDelegate;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;
class TButtonedEdit;
class TDBAdvertisingConfig;
class TDBCampaign;
class TDBFolderTreeNode;

// The "Scheduling" tab of the item properties dialog for an item of a connected library: on
// "General/Music" the folders the item is filed in and when the playlist generator may schedule it
// (a date window and the allowed hours of each weekday); on "Advertising", offered only with the
// advertising module, the item's campaigns (TDBEditPlaylistItemPageForm_Campaigns.cpp). Everything
// is read from the database when the dialog hands the page an item and written back, only what
// changed and only for a manager, when the dialog saves; the item itself is not touched. Requests
// run on the main thread as the dialog's own do. Main thread.
class TDBEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TDBEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TDBEditPlaylistItemPageForm() override;

  // An item of a connected library database that shows this tab.
  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  // The hour grid's mouse commands: a click on a cell (column 0 is the hour, 1 to 7 Monday to
  // Sunday) and on a column's header.
  void RestrictionCellClick(int iHour, int iColumn, Qt::KeyboardModifiers iModifiers);
  void RestrictionHeaderClick(int iColumn);
  bool HourAllowed(int iWeekday, int iHour) const;

  // The advertising tab's commands.
  void LoadCampaigns();
  void AddCampaign();
  void CopyCampaign();
  // Asks first.
  void DeleteCampaigns();
  void ExportSchedule();
  void SaveAssignment(const QString& iFilename);
  // A file that cannot be read raises; the campaign keeps its bookings then.
  void LoadAssignment(const QString& iFilename);
  void CampaignCellClick(int iRow, int iColumn, Qt::KeyboardModifiers iModifiers);
  void CampaignHeaderClick(int iColumn);
  // The campaign list's text of campaign iIndex (from 0).
  QString CampaignText(int iIndex) const;
  // The booked blocks of the current campaign, and the plays within its period.
  int SelectedBlockCount() const;
  int PlayCount() const;
  // The lines of the exported schedule of the current campaign.
  QStringList ScheduleLines() const;
  const std::vector<std::unique_ptr<TDBCampaign>>& Campaigns() const { return fCampaigns; }
  TDBCampaign* CurrentCampaign() const { return fCurrentCampaign; }
  int AdBlockCount() const { return fAdBlockCount; }

  // General/Music.
  QTabWidget* const pcMain;
  QWidget* const tsGeneral;
  QWidget* const tsAdvertising;
  QTreeWidget* const vstFolders;
  QCheckBox* const cbNotBefore;
  QDateEdit* const dtpNotBeforeDate;
  QTimeEdit* const dtpNotBeforeTime;
  QCheckBox* const cbNotAfter;
  QDateEdit* const dtpNotAfterDate;
  QTimeEdit* const dtpNotAfterTime;
  QCheckBox* const cbApplyToAll;
  THourRestrictionGrid* const vstRestrictions;

  // Advertising.
  QListWidget* const vstCampaign;
  QToolButton* const btnAddCampaign;
  QToolButton* const btnCopyCampaign;
  QToolButton* const btnDeleteCampaign;
  QToolButton* const btnExportSchedule;
  QLabel* const lblAdStats;
  QLabel* const lblNoInternalBlocks;
  QTableWidget* const vstCampaignEntries;
  QMenu* const pmCampaignEntries;
  QLineEdit* const edCampaignDescription;
  QCheckBox* const cbCampaignNotBefore;
  QDateEdit* const dtpCampaignNotBeforeDate;
  QTimeEdit* const dtpCampaignNotBeforeTime;
  QCheckBox* const cbCampaignNotAfter;
  QDateEdit* const dtpCampaignNotAfterDate;
  QTimeEdit* const dtpCampaignNotAfterTime;
  QComboBox* const cbCampaignPosition;
  QSpinBox* const udCampaignPriority;
  TButtonedEdit* const edCampaignReminder;
  QCheckBox* const cbCampaignEnabled;
  QTabBar* const tsStationGroup;
  QListWidget* const clbCampaignStations;
  QListWidget* const clbCampaignRegions;

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;
  void DoReleaseItem() override;

private:
  // General/Music (TDBEditPlaylistItemPageForm.cpp).
  void LoadFolders();
  void AddFolderNodes(const TDBFolderTreeNode& iFolder, QTreeWidgetItem* iParent,
                      const QStringList& iAssigned);
  void FolderCheckChanged(QTreeWidgetItem* iNode);
  void LoadRestrictions();
  void SaveFolders();
  void SaveRestrictions();
  void RestrictionsEdited();
  void UpdateRestrictionControls();

  // Advertising (TDBEditPlaylistItemPageForm_Campaigns.cpp).
  void CreateCampaignTab();
  void BuildStationGroups();
  void CampaignSelectionChange();
  void FillCampaignControls();
  void WriteCampaignBack();
  void CampaignEdited();
  void UpdateCampaignControlStates();
  void UpdateStatistics();
  void UpdateCampaignGrid();
  void UpdateCampaignNode(int iIndex);
  void FillStationList();
  void StationCheckChanged();
  void AppendCampaign(std::unique_ptr<TDBCampaign> iCampaign);
  void SelectOnly(int iIndex);
  void SaveCampaigns();
  void SelectReminder();
  void ClearReminder();
  void BookAll(const std::vector<int>& iWeekdays);
  bool BlockIsInternal(int iBlock) const;
  int CurrentCampaignIndex() const;
  QList<int> SelectedCampaignIndexes() const;

  Ref<IDBConnection> fDatabase;
  QString fDatabaseID;
  TDBBackendCapabilities fBackendCapabilities;
  bool fCanEdit = false;
  std::unique_ptr<TDBFolderTreeNode> fFolderRootNode;
  bool fFoldersChanged = false;
  bool fRestrictionsChanged = false;
  bool fFillingFolders = false;
  // The delegate that draws radio buttons, while the library keeps an item in one folder only.
  QAbstractItemDelegate* fRadioDelegate = nullptr;
  bool fFillingRestrictions = false;

  std::vector<std::unique_ptr<TDBCampaign>> fCampaigns;
  TDBCampaign* fCurrentCampaign = nullptr;
  std::unique_ptr<TDBAdvertisingConfig> fAdConfig;
  int fAdBlockCount = 0;
  int fTotalAdBlocks = 0;
  QString fAdBlockFormat;
  TDBStationGroupArray fStationGroups;
  QString fCampaignReminder;
  bool fAdvertisingPageWasShown = false;
  bool fDontUpdate = false;
  bool fCampaignsChanged = false;
};
