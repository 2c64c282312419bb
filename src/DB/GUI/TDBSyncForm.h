#pragma once

#include "DB/GUI/TBaseDBForm.h"

#include <QHash>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ILocalDBConnection;
class IPersistentArray;
class IStrings;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDBFolderTreeNode;
class TSimpleThread;

// An item of the storage whose file the scan did not find: its file name below the storage folder
// and its database ID.
struct TDBEntry {
  QString Filename;
  QString ID;
};

// "Synchronize Storage": compares the folder of one storage with the items of a local library that
// use its files. The scan thread ("DBSync ScanThread") lists the audio files no item references
// (new files) and the items whose file is gone (missing files); a folder holding
// "Trevalon-exclude.txt" is skipped with everything below it, one holding
// "Trevalon-exclude-this.txt" only with its own files, recycle folders and "._" files are never
// looked at, and names match ignoring case. New files are imported (optionally into folders made
// after their folders on disk), missing items deleted, and a pair of both fixed as a renamed file.
// Escape stops an import or deletion; the window cannot be closed while one runs. It frees itself
// when closed and calls OnRelease. Preferences in "preferences", "DBSync <unique ID> <storage ID>".
// Main thread, beside its scan thread.
class TDBSyncForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo();

  TDBSyncForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<ILocalDBConnection>& iDatabase,
              const QString& iStorageID);
  ~TDBSyncForm() override;

  std::function<void(TDBSyncForm& iSender)> OnRelease;

  const QString& StorageID() const { return fStorageID; }
  bool IsScanning() const { return fScanning; }
  bool IsBusy() const { return fScanning || fImporting || fDeleting; }
  // The status bar's message and current folder or file.
  QString StatusMessage() const;
  QString StatusDetail() const;

  // "Import Selected Files", "Delete Selected Items" (after its question) and "Fix Renamed File".
  void ImportSelectedFiles();
  void DeleteSelectedItems();
  void FixRenamedFile();
  // The folder for a file's directory below the storage with "Preserve folder structure": made
  // below the selected folder where missing, each only once per import.
  QString FolderForDirectory(const QString& iDirectory);
  // The error of a new file's failed import, as its double click shows it.
  QString NewFileError(int iRow) const;

  QListWidget* NewFiles() const { return vstNewFiles; }
  QListWidget* MissingFiles() const { return vstMissingFiles; }
  QComboBox* ItemTypeBox() const { return cbItemType; }
  QComboBox* FolderBox() const { return cbeFolder; }
  QCheckBox* PreserveFolderStructure() const { return cbPreserveFolderStructure; }
  QCheckBox* NoAutoCue() const { return cbNoAutoCue; }
  QPushButton* ImportButton() const { return btnImport; }
  QPushButton* DeleteButton() const { return btnDelete; }
  QPushButton* FixRenamedButton() const { return btnFixRenamed; }
  QCheckBox* SelectAllNew() const { return cbSelectAllNew; }
  QCheckBox* SelectAllMissing() const { return cbSelectAllMissing; }

protected:
  void showEvent(QShowEvent* iEvent) override;
  void keyPressEvent(QKeyEvent* iEvent) override;
  void reject() override;

private:
  // The role of a new file's row that holds the error of its failed import.
  static constexpr int kErrorRole = Qt::UserRole + 1;
  // Milliseconds as "hh:nn:ss".
  static QString ElapsedText(qint64 iMilliseconds);

  void BuildLayout();
  void StartScan();
  // The scan thread's procedure, and what it hands the GUI thread at its end.
  void Scan();
  void ScanStatus(int iNewFiles);
  void ScanFinished(const QString& iError);
  void UpdateControls();
  void SelectAll(QListWidget& ioView, bool iSelected);
  void ProcessMessages();
  void SetStatus(const QString& iMessage, const QString& iDetail);

  const Ref<ILocalDBConnection> fLocalDatabase;
  const QString fStorageID;
  QString fStorageDir;
  const QString fPreferencesSection;
  std::mutex fMutex;
  QString fScanCurrentDir;
  Ref<IPersistentArray> fFoldersArray;
  Ref<IStrings> fFolders;
  std::unique_ptr<TDBFolderTreeNode> fFoldersTree;
  QHash<QString, QString> fFoldersCache;
  TDBFolderTreeNode* fSelectedFolderNode = nullptr;
  std::unique_ptr<TSimpleThread> fScanThread;
  bool fScanning = false;
  bool fImporting = false;
  bool fDeleting = false;
  bool fStop = false;
  bool fEnableControls = false;
  bool fFirstShow = true;
  // Written by the scan thread until its last step hands them over.
  std::vector<TDBEntry> fDBList;
  QStringList fScanList;

  QIcon fErrorIcon;
  QListWidget* vstNewFiles;
  QListWidget* vstMissingFiles;
  QCheckBox* cbSelectAllNew;
  QCheckBox* cbSelectAllMissing;
  QComboBox* cbItemType;
  QComboBox* cbeFolder;
  QCheckBox* cbPreserveFolderStructure;
  QCheckBox* cbNoAutoCue;
  QPushButton* btnImport;
  QPushButton* btnDelete;
  QPushButton* btnFixRenamed;
  QLabel* fStatusMessage;
  QLabel* fStatusDetail;
  QProgressBar* fProgressBar;
};
