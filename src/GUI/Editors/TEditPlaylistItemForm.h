#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/Ref.h"

#include <functional>
#include <vector>

class IDatabase;
class IPlaylistItem;
class ISerializable;
class ISourceControl;
class QAction;
class QMenu;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class QWidget;
class TBaseEditPlaylistItemPageForm;

// How the item properties dialog opens: on the page last used (and remembering it), on the first
// page, or previewing the item on the page made for that (the cue editor).
enum TEditPlaylistItemOpenMode : int { omDefault, omFirst, omPlayback };

// The item properties dialog: one tab per page registered under IEditPlaylistItemPageAdapter that
// applies to the item, in ascending class priority. It edits a clone of the item (and of its
// playlist metadata): nothing reaches the caller's item until an apply (OK, Previous, Next,
// "EXTRAPFL SAVE") assigns the clone. It previews the clone on the "CueEditor" devices and writes
// it to the file's tag, its metadata side file or its database. Runs modally (exec) or non-modally
// (show, freed when closed). Main thread only.
class TEditPlaylistItemForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TEditPlaylistItemForm(QWidget* iOwner, bool iAllowPrevNext, bool iReadOnly, bool iEndMon,
                        TEditPlaylistItemOpenMode iOpenMode, const Ref<ISerializable>& iInitialMetadata,
                        const Ref<IPlaylistItem>& iInitialItem, const Ref<IInstanceData>& iInstance);
  ~TEditPlaylistItemForm() override;

  // Loads another item into the open dialog (the caller's Previous and Next handlers).
  void LoadItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata);
  // Saves the pages into the clone, checks it, assigns it to the caller's item and asks OnSave;
  // false when the user cancelled at the warnings or OnSave refused.
  bool ApplyChanges();
  // Whether the pages hold edits that no apply has brought to the caller's item (or metadata) yet.
  // The pages are saved into the clone to compare it with the item.
  bool HasUnappliedChanges();
  // Before the dialog is freed by its owner: when edits are not applied, asks "Apply changes to %s?"
  // and applies them on Yes. False when the dialog is to stay open (Cancel, or an apply the user
  // cancelled at its warnings).
  bool QueryApplyChanges();

  const Ref<IPlaylistItem>& Item() const { return fItem; }
  void* ExtData() const { return fExtData; }
  void SetExtData(void* iValue) { fExtData = iValue; }
  bool IsNew() const { return fIsNew; }
  void SetIsNew(bool iValue);
  const std::vector<TBaseEditPlaylistItemPageForm*>& Pages() const { return fPages; }
  // The preview player, created on demand (none until then).
  const Ref<ISourceControl>& SourceControl() const { return fSourceControl; }

  // Asked after the clone was assigned; clear ioCanClose to keep the dialog open.
  std::function<void(TEditPlaylistItemForm& iSender, bool& ioCanClose)> OnSave;
  std::function<void(TEditPlaylistItemForm& iSender)> OnRelease;
  std::function<void(TEditPlaylistItemForm& iSender)> OnLoadPrevious;
  std::function<void(TEditPlaylistItemForm& iSender)> OnLoadNext;

  QTabWidget* const pcMain;
  QWidget* const pnlButtons;
  QWidget* const pnlPlayback;
  QPushButton* const btnPlayback;
  QSlider* const tbPlaybackPosition;
  QPushButton* const btnEndMon;
  QPushButton* const btnOk;
  QPushButton* const btnCancel;
  QPushButton* const btnExport;
  QWidget* const pnlPreviousNext;
  QPushButton* const btnPrevious;
  QPushButton* const btnNext;
  QMenu* const mnuExport;
  QAction* const miExportTag;
  QAction* const miExportTMD;
  QAction* const miExportDatabase;
  QAction* const miRereadFileTag;
  QAction* const miRereadTMD;
  QAction* const miRereadDatabase;
  QTimer* const timExportButton;
  QTimer* const timPlayback;

  void btnOkClick();
  void btnCancelClick();
  void btnPreviousClick();
  void btnNextClick();
  void btnPlaybackClick();
  void btnEndMonClick();
  void ExportToFileTag();
  void ExportToTMD();
  void ExportToDatabase();
  void RereadFileTag();
  void RereadTMD();
  void RereadDatabase();

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void RestorePosition() override;
  void reject() override { btnCancelClick(); }

private:
  void BuildControls();
  void CreatePages();
  void StartPlaybackPreview();
  void LoadPages();
  // Every page that applies to the item writes into the clone, in tab order.
  void SavePages();
  void ReleaseClone();
  void UpdateExportMenu();
  void UpdateCaption();
  // The preview player (TEditPlaylistItemForm_Preview.cpp).
  Ref<ISourceControl> GetSourceControl();
  void ReleaseSourceControl();
  void UpdatePlaybackControls();
  void PositionChanged(int iValue);
  void PlaybackTimer();
  // Shows "Done" on the export button for a second.
  void ShowDone();
  void CloseDialog(bool iApplied);

  const bool fAllowPrevNext;
  const bool fReadOnly;
  const bool fEndMon;
  const TEditPlaylistItemOpenMode fOpenMode;
  Ref<IPlaylistItem> fItem;
  Ref<ISerializable> fMetadata;
  Ref<IPlaylistItem> fClonedItem;
  Ref<ISerializable> fClonedMetadata;
  std::vector<TBaseEditPlaylistItemPageForm*> fPages;
  Ref<ISourceControl> fSourceControl;
  Ref<IDatabase> fDatabase;
  bool fIsNew = false;
  bool fDontSeek = false;
  int fActivePage = 0;
  void* fExtData = nullptr;
};

// How questions and messages about an edited item name it: a file by its path, others by title.
QString EditedItemName(const Ref<IPlaylistItem>& iItem);

// Every item properties dialog that exists, in the order they were created.
const std::vector<TEditPlaylistItemForm*>& OpenEditPlaylistItemDialogs();

// The non-modal preview window of an item (the extra PFL): nothing while only a single properties
// dialog may be open and one is; otherwise a dialog in playback mode, shown. A dialog that fails to
// show is freed and the error goes no further. Returns the dialog, or none.
TEditPlaylistItemForm* ShowPlaylistItemProperties(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                  const Ref<IPlaylistItem>& iItem, bool iEndMon,
                                                  const Ref<ISerializable>& iMetadata);
// Frees the first dialog whose loaded item is that very item; false when none is.
bool CloseEditPlaylistItemDialog(const Ref<IPlaylistItem>& iItem);
// Closes the item's dialog when one is open, else opens the preview window.
void ToggleEditPlaylistItemDialog(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                  const Ref<IPlaylistItem>& iItem, bool iEndMon, const Ref<ISerializable>& iMetadata);
