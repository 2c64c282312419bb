#pragma once

#include "TPlayoutEngineTest.h"

#include "modules/Playout/GUI/TOrdinaryPlayerForm.h"

#include <QColor>

class TPlayerControl;

#include <functional>
#include <memory>

// A playout on the no-audio output on the test clock with the panel of its first player.
class TPlayerPanelTest : public TPlayoutEngineTest {
public:
  void TearDown() override;

  // Starts the playout after iConfigure wrote its configuration, then creates the panel (shown,
  // laid out at 319 by 168).
  void CreatePanel(const std::function<void(IConfiguration&)>& iConfigure = {});
  // Loads the item into the first player and waits until it is loaded.
  void Load(const Ref<IPlaylistItem>& iItem);
  TPlayerControl& Player(int iIndex = 0);
  // Lays the panel out as a shown window would.
  void Layout();
  // The panel's current colour as Qt draws it.
  QColor PanelColor();

  std::unique_ptr<TOrdinaryPlayerForm> fPanel;
};
