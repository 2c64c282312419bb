#pragma once

#include "DB/GUI/TBaseDBForm.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <vector>

class IPlaylist;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class TDBTextPlaylistTreeView;

// An hour playlist the batch import makes: the start of its hour and its content.
struct TOutputPlaylistInfo {
  TDateTime Slot = 0;
  Ref<IPlaylist> Playlist;
};
using TOutputPlaylistInfos = std::vector<TOutputPlaylistInfo>;

// "Playlist Import": cuts playlists read from files into hour playlists by a split rule ("Don't
// split", "Fixed time" at full-hour fixed items, "Duration", "Title" containing a text in any case,
// "Exact title"; "Automatic" builds nothing) into consecutive hours from a chosen date and hour,
// shows inputs and outputs side by side, and on "OK" saves the outputs into their hours of the
// chosen sub-playlist. The split settings are kept in "preferences", "PlaylistImport". Main thread.
class TDBBatchPlaylistImportForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo();

  // Raises "No playlists." for an empty list.
  TDBBatchPlaylistImportForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                             const std::vector<Ref<IPlaylist>>& iPlaylists, TDateTime iFirstSlot, int iSubPlaylist);
  ~TDBBatchPlaylistImportForm() override;

  // The hour playlists of the inputs by the rule, from the slot iStart on; items are copies.
  // iSplitDuration in seconds (smDuration), iSplitText for the title rules.
  static TOutputPlaylistInfos SplitPlaylists(const Ref<IInstanceData>& iInstance,
                                             const std::vector<Ref<IPlaylist>>& iPlaylists,
                                             TPlaylistSplitMode iMode, const QString& iSplitText,
                                             double iSplitDuration, TDateTime iStart);

  const TOutputPlaylistInfos& OutputPlaylists() const { return fOutputPlaylists; }
  void SetSplitMode(TPlaylistSplitMode iMode);
  // "Apply/Generate".
  void Generate();
  // "OK": stores the split settings, saves every output; closes once all are saved.
  void SaveOutputs();
  void ShowInput(int iIndex);
  void ShowOutput(int iIndex);

  QLabel* lblInfo;
  QComboBox* cbInput;
  QDateEdit* dtpDate;
  QComboBox* cbHour;
  QComboBox* cbSubPlaylist;
  QComboBox* cbSplitMode;
  QLineEdit* edSplitText;
  QTimeEdit* dtpSplitDuration;
  QPushButton* btnGenerate;
  QComboBox* cbOutput;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  TDBTextPlaylistTreeView* InputTreeView() const { return fInputTreeView; }
  TDBTextPlaylistTreeView* OutputTreeView() const { return fOutputTreeView; }

private:
  void UpdateSplitControls();

  TDateTime fFirstSlot;
  int fSubPlaylist;
  std::vector<Ref<IPlaylist>> fPlaylists;
  TDBTextPlaylistTreeView* fInputTreeView;
  TDBTextPlaylistTreeView* fOutputTreeView;
  TOutputPlaylistInfos fOutputPlaylists;
};
