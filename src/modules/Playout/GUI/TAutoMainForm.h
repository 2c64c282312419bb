#pragma once

#include "modules/Playout/GUI/TMainForm.h"

class QHBoxLayout;
class QSplitter;
class QVBoxLayout;

// The main window without a designed layout: the toolbar over the playlists, which stand side by
// side or stacked ("PlaylistsSideBySide") with 2-pixel splitters; all players of all playlists in
// one row along the bottom of the window sharing its width, at the height the tallest player panel
// asks for. Every resize divides the playlist area equally again. Right of the toolbar and the
// playlists, behind a 2-pixel splitter, the browser with the tool windows placed above and below it
// ("preferences"/"MainForm"/"BrowserWidth" wide); with the browser's "full height" option the
// players run only under the left area and the right area reaches down to the status bar.
class TAutoMainForm : public TMainForm {
public:
  // The playlist area and the players' row, for the layout's checks.
  QSplitter* PlaylistArea() const { return pnlPlaylists; }
  QWidget* PlayerRow() const { return gpPlayers; }
  // The toolbar and the playlists with what goes under them.
  QWidget* LeftArea() const { return pnlMain; }
  // The area right of the playlists with the browser and the tool windows above and below it;
  // none when the browser is a window of its own (or missing) and no tool window is configured.
  QWidget* RightArea() const { return pnlRight; }
  // Keeps the right area's width.
  ~TAutoMainForm() override;

protected:
  friend class TMainForm;
  explicit TAutoMainForm(const Ref<IPlayoutInstance>& iInstance);

  void FormCreate() override;
  void FormResize() override;
  void PlaceToolbar() override;
  void PlacePlaylist(int iPlaylist) override;
  void PlacePlayer(int iPlaylist, int iPlayer) override;
  void PlaceCartwall() override;
  void PlaceProgressPanel() override;
  void PlaceBrowser() override;
  void PlaceToolWindow(TBaseToolWindowForm* iWindow) override;
  void PlayerAppearanceChanged() override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void DividePlaylistArea();

  QWidget* pnlMain = nullptr;
  QWidget* pnlLeft = nullptr;
  QWidget* pnlPlaylistsCartwall = nullptr;
  QSplitter* pnlPlaylists = nullptr;
  QWidget* gpPlayers = nullptr;
  QSplitter* spLeftRight = nullptr;
  QWidget* pnlRight = nullptr;
  // The tool windows above and below the browser's place in pnlRight.
  QVBoxLayout* fRightTop = nullptr;
  QVBoxLayout* fRightBottom = nullptr;
  QVBoxLayout* fBrowserPlace = nullptr;
  QHBoxLayout* fPlayerLayout = nullptr;
  int fLastMaxPlayerHeight = 0;
};
