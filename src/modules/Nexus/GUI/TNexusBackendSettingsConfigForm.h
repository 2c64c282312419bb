#pragma once

#include "modules/Nexus/GUI/TFieldEditLink.h"
#include "modules/Nexus/NexusTypes.h"

#include "GUI/Config/TBaseConfigForm.h"

#include <QHash>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;

// "Configure Nexus API": one scheduling server (INexusBackendSettings). Page "General" holds where
// the server is and how to log in (a change there forgets the field lists fetched so far) and the
// audio folders; page "Databases" holds, per station type, the station identifier (its list from
// "getStations") and the two mapping grids of the system's fields and of attributes to the
// server's fields (their lists from "getFieldList", fetched once per station identifier while the
// dialog is open; a failing fetch gives an empty list). Main thread; the requests block it.
class TNexusBackendSettingsConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  // The rows of the attribute grid.
  static constexpr int kAttributeRows = 256;

  TNexusBackendSettingsConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  // The server's URL with user and password from the edits as its user information.
  QString ServerURL() const;
  TNexusStationType CurrentStation() const;
  // The working copy of a station type's configuration (attributes as the grid holds them).
  const TNexusStationConfig& StationConfig(TNexusStationType iStation) const;
  // The field list of the station identifier: cached, else fetched and cached.
  TNexusServerFieldList FieldList(const QString& iStationID);
  // Opening the identifier's list: the server's stations; a failing request raises.
  void cbStationIDDropDown();
  // Ends the edit in both mapping grids, keeping what was chosen.
  void EndEdits();

  QTabWidget* const pcMain;
  QWidget* const tsGeneral;
  QLineEdit* const edURL;
  QLineEdit* const edUser;
  QLineEdit* const edPassword;
  QLineEdit* const edAudioPath;
  QPushButton* const btnAudioPath;
  QLineEdit* const edCacheAudioPath;
  QPushButton* const btnCacheAudioPath;
  QWidget* const tsDatabases;
  QTabBar* const tcStations;
  QComboBox* const cbStationID;
  QTabWidget* const pcMapping;
  QTableWidget* const sgSystemFields;
  QTableWidget* const sgAttributeFields;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void BuildGeneralPage();
  void BuildDatabasesPage();
  QTableWidget* NewMappingGrid(int iRows);
  void tcStationsChange();
  // Both grids from the working copy of the current station.
  void RedrawGrids();
  // Empty for 0; "%d - %s" when the cached list of the current station names the field.
  QString MappedFieldText(int iField) const;
  void GridCellChanged(QTableWidget& iGrid, int iRow, int iColumn);
  TNexusStationConfig& CurrentConfig();

  std::array<TNexusStationConfig, 2> fStations;
  QHash<QString, TNexusServerFieldList> fFieldLists;
  bool fRedrawing = false;
};
