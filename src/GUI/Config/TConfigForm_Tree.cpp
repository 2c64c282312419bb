/*
 * Links the menu tree of the configuration window to its stacked sheets, and keeps the playlist
 * and player nodes in step with the counts the user sets. A selected node leads through
 * tvMenuChange to ShowSheet, using the sheet index stored on the node. When a count changes, the
 * tree nodes are rebuilt first and the playback device entries after them. Both steps index
 * fPlaylistConfig, so it must hold at least as many entries as udPlaylistCount shows.
 */
#include "GUI/Config/TConfigForm.h"

#include "GUI/Config/ConfigPageTree.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

void TConfigForm::SelectNode(QTreeWidgetItem* iNode) {
  if (!iNode) return;
  tvMenu->scrollToItem(iNode);
  // Qt emits no change signal for an item that is already current, so the handler is called
  // directly; a shared sheet is then loaded again.
  if (tvMenu->currentItem() == iNode)
    tvMenuChange(iNode);
  else
    tvMenu->setCurrentItem(iNode);
}

void TConfigForm::tvMenuChange(QTreeWidgetItem* iNode) {
  // Category nodes show nothing (a click toggles their expansion).
  if (!iNode || NodeStateIndex(*iNode) < 0) return;
  ShowSheet(NodeStateIndex(*iNode));
}

void TConfigForm::ShowSheet(int iIndex) {
  // Playlists (and players) share one sheet: showing it again reloads it for the selected node.
  pcConfig->setCurrentIndex(iIndex);
  if (iIndex == kPlaylistSheet)
    tsPlaylistShow();
  else if (iIndex == kPlayerSheet)
    tsPlayerShow();
}

void TConfigForm::BuildPlaylistBranch() {
  // takeChildren hands ownership to the caller, so the detached nodes must be deleted here.
  // Pointers to old playlist or player nodes are invalid afterwards.
  qDeleteAll(fPlaylistRootNode->takeChildren());
  for (int playlist = 0; playlist < udPlaylistCount->value(); ++playlist) {
    QTreeWidgetItem* node = AddTreeNode(*tvMenu, fPlaylistRootNode,
                                        QStringLiteral("Playlist %1").arg(playlist + 1), kPlaylistSheet);
    BuildPlayerNodes(node, playlist);
  }
  tvMenu->expandAll();
}

void TConfigForm::BuildPlayerNodes(QTreeWidgetItem* iPlaylistNode, int iPlaylist) {
  qDeleteAll(iPlaylistNode->takeChildren());
  for (int player = 0; player < fPlaylistConfig[iPlaylist].PlayerCount; ++player)
    AddTreeNode(*tvMenu, iPlaylistNode, QStringLiteral("Player %1").arg(player + 1), kPlayerSheet);
}

void TConfigForm::BuildPlayerDeviceNodes() {
  const Ref<IAudioDeviceConfig> devices = fInstance->GetDeviceConfig();
  TUpdateGuard guard(*devices);
  // Old entries go first, so players that no longer exist leave none behind; the loops add the
  // current ones again.
  devices->DeleteNodesByPrefix(adtPlayback, QStringLiteral("Player"));
  for (int playlist = 0; playlist < udPlaylistCount->value(); ++playlist)
    for (int player = 0; player < fPlaylistConfig[playlist].PlayerCount; ++player) {
      // Paths count from 1 and IDs from 0: playlist 0, player 1 gives "Playlist 1\Player 2"
      // (before translation) and the ID Player0_1.
      const QString path = QString::asprintf(Translate("Playlist %d").toUtf8().constData(), playlist + 1) +
                           QLatin1Char('\\') + QStringLiteral("Player %1").arg(player + 1);
      const QString id = QStringLiteral("Player%1_%2").arg(playlist).arg(player);
      devices->AddNode(adtPlayback, 1, id, QStringLiteral("Default"),
                       path + QLatin1Char('\\') + Translate("Playback"), IPlaybackDevice::IID, true, false);
      // A player's PFL output defaults to the player's own output.
      devices->AddNode(adtPlayback, 1, id + QStringLiteral("_PFL"), id,
                       path + QLatin1Char('\\') + Translate("PFL"), IPlaybackDevice::IID, true, true);
    }
}

void TConfigForm::PlaylistCountChanged() {
  BuildPlaylistBranch();
  BuildPlayerDeviceNodes();
}

void TConfigForm::PlayerCountChanged() {
  if (!fCurrentPlaylistConfig) return;
  fCurrentPlaylistConfig->PlayerCount = udPlayerCount->value();
  // The pointer difference is the playlist's index, which holds only while fCurrentPlaylistConfig
  // points into the storage of fPlaylistConfig.
  const auto playlist = static_cast<int>(fCurrentPlaylistConfig - fPlaylistConfig.data());
  if (QTreeWidgetItem* node = fPlaylistRootNode->child(playlist)) {
    BuildPlayerNodes(node, playlist);
    node->setExpanded(true);
  }
  BuildPlayerDeviceNodes();
}
