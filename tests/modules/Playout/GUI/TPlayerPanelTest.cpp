/*
 * Sets up a player panel on top of a running playout and gives tests access to the player behind
 * it. CreatePanel starts the playout first, because the panel is built from its playback control
 * and first player, and TearDown releases them in the opposite order. Load then puts an item into
 * the playlist and runs the playout until the player holds it.
 */
#include "TPlayerPanelTest.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/TPlayerControl.h"
#include "GUI/DrawingTools.h"

#include <QApplication>
#include <QLayout>

#include <gtest/gtest.h>

void TPlayerPanelTest::TearDown() {
  fPanel.reset();
  TPlayoutEngineTest::TearDown();
}

void TPlayerPanelTest::CreatePanel(const std::function<void(IConfiguration&)>& iConfigure) {
  StartPlayout(iConfigure);
  fPanel = std::make_unique<TOrdinaryPlayerForm>(nullptr, fPlayout->GetPlaybackControl(0),
                                                 Ref<IPlayerControl>(Control().GetPlayer(0)), Ref<IInstanceData>(fPlayout));
  fPanel->resize(319, 168);
  fPanel->show();
  Layout();
}

void TPlayerPanelTest::Layout() {
  // Layouts are applied from posted events; handling them is no waiting for time.
  QApplication::processEvents();
  // Nested layouts are activated by hand as well, so child geometry is settled before a test reads
  // it.
  for (QWidget* widget : fPanel->findChildren<QWidget*>())
    if (widget->layout()) widget->layout()->activate();
  QApplication::processEvents();
}

void TPlayerPanelTest::Load(const Ref<IPlaylistItem>& iItem) {
  Control().Add(iItem);
  Play(100);
  ASSERT_EQ(Player().GetState(), psLoaded);
}

TPlayerControl& TPlayerPanelTest::Player(int iIndex) {
  // The cast is to a reference, so a player of another class throws std::bad_cast instead of
  // yielding null.
  return dynamic_cast<TPlayerControl&>(*Control().GetPlayer(iIndex));
}

QColor TPlayerPanelTest::PanelColor() {
  return ToQColor(fPanel->PanelColor());
}
