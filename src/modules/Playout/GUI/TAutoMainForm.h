#pragma once

#include "modules/Playout/GUI/TMainForm.h"

class QHBoxLayout;
class QSplitter;

// The main window without a designed layout: the playlists side by side or stacked
// ("PlaylistsSideBySide") with 2-pixel splitters, all players of all playlists in one row along the
// bottom sharing its width, at the height the tallest player panel asks for. Every resize divides
// the playlist area equally again. The right area (browser, tool windows) comes with them.
class TAutoMainForm : public TMainForm {
public:
  // The playlist area and the players' row, for the layout's checks.
  QSplitter* PlaylistArea() const { return pnlPlaylists; }
  QWidget* PlayerRow() const { return gpPlayers; }

protected:
  friend class TMainForm;
  explicit TAutoMainForm(const Ref<IPlayoutInstance>& iInstance);

  void FormCreate() override;
  void FormResize() override;
  void PlacePlaylist(int iPlaylist) override;
  void PlacePlayer(int iPlaylist, int iPlayer) override;
  void PlaceCartwall() override;
  void PlaceProgressPanel() override;
  void PlayerAppearanceChanged() override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void DividePlaylistArea();

  QWidget* pnlMain = nullptr;
  QWidget* pnlLeft = nullptr;
  QWidget* pnlPlaylistsCartwall = nullptr;
  QSplitter* pnlPlaylists = nullptr;
  QWidget* gpPlayers = nullptr;
  QHBoxLayout* fPlayerLayout = nullptr;
  int fLastMaxPlayerHeight = 0;
};
