#pragma once

#include "modules/Playout/GUI/TBasePlayerForm.h"

class IPlaybackControl;
class IPlaylistPlayerControl;

// The panel of one player of a playlist: configuration section "Player%d_%d" (playlist and player
// index from 0) of "gui" with the playlist players' defaults, skin sections "Player",
// "PlaylistPlayer" and its own section, no enabled button while the playlist runs in automation,
// drops loaded into the player, and the text commands "EXTRAPFL", "GUIOPTION" and "PROGRESSBAR"
// addressed to the player's command ID. Main thread.
class TOrdinaryPlayerForm : public TBasePlayerForm {
public:
  static const TFormClass& FormClassInfo();

  TOrdinaryPlayerForm(QWidget* iOwner, const Ref<IPlaybackControl>& iPlaybackControl,
                      const Ref<IPlayerControl>& iPlayerControl, const Ref<IInstanceData>& iInstance);
  ~TOrdinaryPlayerForm() override;

  bool AcceptsDrag(QObject* iSource) override;
  // The context menu with its option menus.
  QMenu& PopupMenu() const { return *mnuPopup; }

protected:
  void ApplySkin() override;
  void UpdateEnabledButtons() override;
  // Shift held: one hook container of the whole playlist; one item: that item with its metadata;
  // more: a container holding a copy of them. A player that cannot open it logs and shows why.
  void DropPlaylist(const Ref<IPlaylist>& iPlaylist, Qt::KeyboardModifiers iModifiers) override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // The item's metadata in the playlist the player belongs to.
  Ref<ISerializable> ItemMetadata() override;

private:
  void CreateOptionMenus();
  // Check marks of the option menus, and which of them the instance's features offer.
  void OptionMenusPopup();
  void ExecuteCommand(const QString& iCommand);

  Ref<IPlaybackControl> fPlaybackControl;
  Ref<IPlaylistPlayerControl> fPlaylistPlayer;
  QMenu* miPlayerControlOptions = nullptr;
  QMenu* miPlayerOptions = nullptr;
  QMenu* miProgressBarOptions = nullptr;
  QMenu* miWaveformOptions = nullptr;
  QMenu* miPeakmeterOptions = nullptr;
  QMenu* miItemTypes = nullptr;
};
