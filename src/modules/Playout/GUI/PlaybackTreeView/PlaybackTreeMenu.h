#pragma once

class QAction;
class QMenu;

// The entries of a playlist view's item menu that its popup rules show, hide, enable or check.
// The menu and its submenus belong to the view.
struct TPlaybackTreeMenu {
  QMenu* Menu = nullptr;
  QAction* ExtraPFL = nullptr;
  QAction* MixEditorThisAndPrevious = nullptr;
  QAction* MixEditorSelection = nullptr;
  QAction* MixEditorThisAndNext = nullptr;
  QAction* MixdownSelection = nullptr;
  QAction* Container = nullptr;
  QAction* MultiTrackContainer = nullptr;
  QAction* HookContainer = nullptr;
  QAction* CreateHooks = nullptr;
  QAction* HookToCart = nullptr;
  QAction* Unpack = nullptr;
  QMenu* ThisPlaylist = nullptr;
  QMenu* PlaybackControlOptions = nullptr;
  QMenu* PlaylistGUIOptions = nullptr;
  QMenu* ProgressBarOptions = nullptr;
  QAction* Automation = nullptr;
  QAction* Copy = nullptr;
  QAction* Cut = nullptr;
  QAction* Paste = nullptr;
  QAction* DeleteItem = nullptr;
  QAction* Skip = nullptr;
  QAction* SkipToHere = nullptr;
  QAction* Recycle = nullptr;
  QAction* RecycleFromHere = nullptr;
  QMenu* ItemOptions = nullptr;
  QMenu* Timing = nullptr;
  QAction* MassEditItem = nullptr;
  QAction* EditItem = nullptr;
  QAction* PlaylistPFL = nullptr;
  QAction* PlaylistMixdown = nullptr;
  QAction* PlaylistErrorCheck = nullptr;
  QAction* PlaylistUpdateAdvertising = nullptr;
};
