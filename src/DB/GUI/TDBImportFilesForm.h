#pragma once

#include "DB/GUI/TBaseDBForm.h"

#include <functional>

class IFileEncoder;
class IPlaylist;
class IProgressIndicator;
class IStrings;
class QComboBox;
class QPushButton;
class TDBImportFilesPlaylist;
class TDBImportFilesTextPlaylistTreeView;
class TDBImportSettings;

// "Import Files": takes a list of items (usually audio files) into the library. Each entry may be
// transcoded, is uploaded into the storage of the import settings that apply to the chosen
// destination folder and becomes (or, in replace mode, replaces) a database item; every entry shows
// its state and error. "Import" runs the entries that are new or failed; while it runs the button
// reads "Stop", which cancels the step in progress and returns its entry to new, and the window
// cannot be closed. Opened modelessly by the database window (it frees itself on close and calls
// OnRelease) or modally by callers that read DidAddSomething. Main thread.
class TDBImportFilesForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo();

  TDBImportFilesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                     const Ref<IPlaylist>& iPlaylist, bool iReplaceMode, const QString& iDefaultFolder);
  ~TDBImportFilesForm() override;

  // True once any entry was imported.
  bool DidAddSomething() const { return fDidAddSomething; }
  bool IsRunning() const { return fRunning; }
  // Called when the window closes, before it frees itself (when it does).
  std::function<void(TDBImportFilesForm& iSender)> OnRelease;

  // "Import" while idle: raises "Destination storage was not specified." without a storage;
  // "Stop" while running.
  void ImportClick();
  // The folder chosen as destination, and the settings that apply to it.
  void SelectFolder(const QString& iFolderID);
  QString SelectedFolder() const;
  const Ref<TDBImportSettings>& ImportSettings() const { return fImportSettings; }
  // "Advanced Settings...": the settings' dialog on the connection; not stored in the library.
  void EditImportSettings();

  TDBImportFilesPlaylist& Entries() const { return *fPlaylist; }
  TDBImportFilesTextPlaylistTreeView* TreeView() const { return fTreeview; }
  QComboBox* FolderBox() const { return cbeFolder; }
  QPushButton* ImportButton() const { return btnImport; }
  QPushButton* CloseButton() const { return btnClose; }

protected:
  void reject() override;

private:
  void FolderChanged();
  void Run();
  void ImportEntry(int iIndex);
  void Failed(int iIndex, const QString& iMessage);
  // The step's progress window; Stop cancels it.
  Ref<IProgressIndicator> NewStepProgress(const QString& iTitle);

  const Ref<TDBImportFilesPlaylist> fPlaylist;
  const bool fReplaceMode;
  const QString fDefaultFolder;
  Ref<IStrings> fFolders;
  Ref<TDBImportSettings> fImportSettings;
  Ref<IFileEncoder> fFileEncoder;
  Ref<IProgressIndicator> fStepProgress;
  bool fRunning = false;
  bool fCanceled = false;
  bool fDidAddSomething = false;

  TDBImportFilesTextPlaylistTreeView* fTreeview;
  QComboBox* cbeFolder;
  QPushButton* btnImportSettings;
  QPushButton* btnImport;
  QPushButton* btnClose;
};
