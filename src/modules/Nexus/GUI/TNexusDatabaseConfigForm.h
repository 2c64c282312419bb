#pragma once

#include "DB/GUI/Config/TBaseDatabaseConfigForm.h"

#include "Classes/Base/Ref.h"

class IPlaylistImportSettings;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TNexusBackendGroup;

// The dialog of the scheduling-server database (INexusDatabase). "General": the server and the
// options; "Library": where an item's data comes from (the server, or another database of the
// station by an ID pattern) and the versioning; "Content": the advertising log notes with the
// import source of their blocks (edited on a copy, taken over on OK), the external content and
// the suffixes of regions 1 to 255; "Colors": a colour per server colour key, one "key=colour" a
// line. Main thread.
class TNexusDatabaseConfigForm : public TBaseDatabaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  static constexpr int kRegionCount = 255;

  TNexusDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

  // The advertising import source's own dialog on the copy; the summary follows it.
  void btnAdImportClick();
  void btnExternalContentDirectoryClick();
  const Ref<IPlaylistImportSettings>& AdImportSettings() const { return fAdImport; }

  QWidget* const tsGeneral;
  TNexusBackendGroup* const gbBackend;
  QListWidget* const clbOptions;
  QWidget* const tsLibrary;
  QComboBox* const cbMetadataSource;
  QComboBox* const cbMetadataDatabase;
  QLineEdit* const edMetadataDatabaseID;
  QLineEdit* const edMetadataDatabaseIDRegEx;
  QLineEdit* const edVersionAttribute;
  QLineEdit* const edDefaultVersion;
  QWidget* const tsContent;
  QLineEdit* const edAdvertisingLogNotePrefix;
  QLineEdit* const edAdImport;
  QPushButton* const btnAdImport;
  QLineEdit* const edExternalContentLogNotePrefix;
  QLineEdit* const edExternalContentDirectory;
  QPushButton* const btnExternalContentDirectory;
  QTableWidget* const lvRegionSuffixes;
  QWidget* const tsColors;
  QPlainTextEdit* const mmColors;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void BuildGeneralPage();
  void BuildLibraryPage();
  void BuildContentPage();
  void BuildColorsPage();
  // "(First active connection)", then every other database of the station by caption; the entry
  // of iUniqueID selected (the first for an empty or unknown ID).
  void FillMetadataDatabases(const QString& iUniqueID);

  Ref<IPlaylistImportSettings> fAdImport;
  // The unique IDs of the database entries, the first one empty.
  QStringList fDatabaseIDs;
};
