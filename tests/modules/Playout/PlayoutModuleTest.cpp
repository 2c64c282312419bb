/*
 * Checks the playout module's class strings and its player interfaces' inheritance and IIDs, using
 * static members and types only.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/TPlayoutModule.h"

#include <gtest/gtest.h>

TEST(PlayoutModule, DeclaresItsClassIDAndDescription) {
  EXPECT_EQ(TPlayoutModule::ClassInfo().ClassID(), "Playout");
  EXPECT_EQ(TPlayoutModule::ClassInfo().ClassDescription(), "Playout");
}

TEST(PlayoutModule, PlaylistPlayersArePlayersWithTheirOwnGUIDs) {
  static_assert(std::is_base_of_v<IPlayerControl, IPlaylistPlayerControl>);
  // Without an IID of its own, the derived interface would inherit its base's and compare equal
  // here.
  EXPECT_NE(IPlaylistPlayerControl::IID, IPlayerControl::IID);
  EXPECT_NE(IPlayerControl::IID, ISourceControl::IID);
}
