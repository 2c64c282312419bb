#pragma once

#include "DB/TDBSchedulerSettings.h"

#include "Classes/Base/Ref.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <vector>

class IConfigValues;
class IDBConnection;
class IDBImportSettings;
class IInstanceData;
class IStandardAttributeList;
class IStrings;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDBStorageTreeView;
class TEditDBSchedulerSettingsForm;
class TEditStandardAttributesForm;

// "Database Configuration": what lives in the library rather than on a computer: storages and
// stations (changed in the library at once), sub-playlists, the scheduler's separations and artist
// groups, the week numbering, the standard and playlist attribute lists, and the database's and the
// station's import settings (written by OK). Only an administrator may change anything; others
// look. Main thread.
class TDBAdminConfigForm : public QDialog {
public:
  static constexpr int kSubPlaylistCount = 65;

  TDBAdminConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBAdminConfigForm() override;

  void accept() override;

  // Storages.
  void AddStorage();
  void EditStorage();
  void RemoveStorage();
  // Stations.
  void AddStation();
  void RemoveStation();
  // Artist groups: iGroup of the list.
  void DeleteArtistGroup(int iGroup);
  const std::vector<QStringList>& ArtistGroups() const { return fArtistGroups; }
  void AddArtistGroup(const QStringList& iArtists);

  QTabWidget* pcMain = nullptr;
  TDBStorageTreeView* StoragesTreeView() const { return fStoragesTreeView; }
  QPushButton* btnStorageAdd = nullptr;
  QPushButton* btnStorageRemove = nullptr;
  QPushButton* btnStorageEdit = nullptr;
  QTreeWidget* vstStations = nullptr;
  QPushButton* btnStationAdd = nullptr;
  QPushButton* btnStationRemove = nullptr;
  QPushButton* btnStationRename = nullptr;
  QTreeWidget* vstSubPlaylists = nullptr;
  TEditDBSchedulerSettingsForm* SchedulerSettingsForm() const { return fSchedulerSettingsForm; }
  QListWidget* vstArtistGroups = nullptr;
  QPushButton* btnAddGroup = nullptr;
  QPushButton* btnEditGroup = nullptr;
  QPushButton* btnDeleteGroup = nullptr;
  QDateEdit* dtpWeekRefDate = nullptr;
  QComboBox* cbArchivedFilenamesAttribute = nullptr;
  QCheckBox* cbAutoCreateErrorItem = nullptr;
  QComboBox* cbeAutoCreateErrorItemFolder = nullptr;
  QPushButton* btnEditGlobalImportSettings = nullptr;
  QCheckBox* cbStationImportSettingsOverride = nullptr;
  QPushButton* btnEditStationImportSettings = nullptr;
  QComboBox* cbeVoiceTrackImportFolder = nullptr;
  QListWidget* clbSchedulerOptions = nullptr;

private:
  void LoadSubPlaylists();
  void ShowSubPlaylistRow(int iEntry);
  void SubPlaylistEdited(QTreeWidgetItem* iItem, int iColumn);
  void StationEdited(QTreeWidgetItem* iItem, int iColumn);
  void ShowArtistGroups();
  void EditArtistGroup(int iGroup);
  void UpdateStationButtons();
  // The number of the first unnamed entry before a named one, -1 when the named ones run unbroken.
  int FirstGapInSubPlaylists() const;
  void WriteSubPlaylists();
  void WriteSettings(bool& ioAttributesWritten);
  QString SelectedFolder(const QComboBox& iBox) const;

  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;
  Ref<IConfigValues> fConfig;
  Ref<IConfigValues> fStationConfig;
  bool fWritable = false;
  Ref<IStrings> fFolders;
  TDBStorageTreeView* fStoragesTreeView = nullptr;
  std::array<QString, kSubPlaylistCount> fSubPlaylistNames;
  std::array<QString, kSubPlaylistCount> fSubPlaylistGroupNames;
  std::array<int, kSubPlaylistCount> fSubPlaylistDurations{};
  std::vector<QStringList> fArtistGroups;
  Ref<IStandardAttributeList> fStandardAttributes;
  Ref<IStandardAttributeList> fPlaylistAttributes;
  QString fOrigStandardAttributesXML;
  QString fOrigPlaylistAttributesXML;
  TEditStandardAttributesForm* fStandardAttributesForm = nullptr;
  TEditStandardAttributesForm* fPlaylistAttributesForm = nullptr;
  TEditDBSchedulerSettingsForm* fSchedulerSettingsForm = nullptr;
  Ref<IDBImportSettings> fGlobalImportSettings;
  Ref<IDBImportSettings> fStationImportSettings;
  bool fStoragesChanged = false;
  bool fStationsChanged = false;
  bool fSubPlaylistsChanged = false;
  bool fFilling = false;
};
