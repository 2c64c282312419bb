/*
 * Loads console project files into TDHDXP5 and compares the faders and fader channels found for a
 * chosen device. Further tests check what a load does to data already there: a failing one must
 * leave the faders alone, and a successful one replaces them but keeps the reported channel
 * numbers by position.
 */
#include "modules/DHD/TDHDXP5.h"

#include "support/TestFolders.h"

#include "Classes/Base/Exception.h"

#include <gtest/gtest.h>

namespace {

QString Project(const char* iName) {
  return FixturePath(QStringLiteral("dhd/") + QLatin1String(iName));
}

// Flattens the faders into one string, so a single comparison covers their number, order and
// fields.
QString Faders(const TDHDXP5& iProject) {
  QStringList result;
  for (const TXP5Fader& fader : iProject.Faders)
    result.append(QStringLiteral("%1:%2:%3").arg(fader.Index).arg(fader.FSProviderID).arg(fader.Level));
  return result.join(' ');
}

QString Channels(const TDHDXP5& iProject) {
  QStringList result;
  for (const TXP5FaderChannel& channel : iProject.FaderChannels)
    result.append(
        QStringLiteral("%1:%2:%3").arg(channel.Index).arg(channel.FSProviderID).arg(channel.ChannelLabel));
  return result.join(' ');
}

}  // namespace

// Faders as "index:start logic:level", channels as "index:start logic:label".
TEST(DHDXP5, ProjectsOfBothVersionsGiveTheFadersOfTheChosenConsole) {
  struct TCase {
    const char* File;
    int Device;
    QString Faders;
    QString Channels;
  };
  const std::vector<TCase> cases = {
      {"version7.xp5", 1, "0:100:-32767 1:102:-32767", "12:200:Player 1 13:202:"},
      {"version8.xp5", 1, "7:300:-32767", ""},
      // The second console's first fader has only the base logic provider.
      {"version8.xp5", 2, "3:410:-32767 4:420:-32767", "21:500:Mic 1"},
  };
  for (const TCase& c : cases) {
    // A new project for each case, since a reload would carry channel numbers over from the case
    // before.
    TDHDXP5 project;
    project.Load(Project(c.File), c.Device);
    EXPECT_EQ(Faders(project), c.Faders) << c.File << ' ' << c.Device;
    EXPECT_EQ(Channels(project), c.Channels) << c.File << ' ' << c.Device;
  }
}

TEST(DHDXP5, BadProjectsFailAndLeaveTheFadersAsTheyWere) {
  struct TCase {
    const char* File;
    int Device;
    QString Error;
  };
  const std::vector<TCase> cases = {
      {"version6.xp5", 1, "Invalid file version: 06000000"},
      {"version7.xp5", 2, "Invalid device index (cannot find NetDev node)"},
      {"notxp5.xp5", 1, "This does not look like a valid XP file."},
      {"noversion.xp5", 1, "Cannot determine FileVersion"},
  };
  for (const TCase& c : cases) {
    TDHDXP5 project;
    project.Load(Project("version7.xp5"), 1);
    // A mark on the loaded data: it is lost if a failing load clears the list before it finds the
    // error.
    project.Faders[1].Channel = 12;
    try {
      project.Load(Project(c.File), c.Device);
      // Without this line a bad project that loads would go unnoticed whenever the faders still
      // match.
      ADD_FAILURE() << c.File << " loaded";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), c.Error) << c.File;
    }
    // Stops the test when the count is wrong, as the next line reads the second element.
    ASSERT_EQ(project.Faders.size(), 2u) << c.File;
    EXPECT_EQ(project.Faders[1].Channel, 12) << c.File;
  }
  TDHDXP5 project;
  EXPECT_THROW(project.Load(Project("missing.xp5"), 1), Exception);
}

// The channel numbers the console reported stay with the positions a new load keeps.
TEST(DHDXP5, AReloadKeepsTheReportedChannels) {
  TDHDXP5 project;
  project.Load(Project("version7.xp5"), 1);
  project.Faders[0].Channel = 12;
  project.Faders[0].IsOn = true;
  project.Load(Project("version8.xp5"), 2);
  // The position counts, not the fader's index: the first fader had index 0 in the old project and
  // has index 3 in the new one, yet it keeps channel 12. The on state is not carried over.
  EXPECT_EQ(project.Faders[0].Channel, 12);
  EXPECT_FALSE(project.Faders[0].IsOn);
  // No channel was reported for the second position, so there is nothing to keep and it stays 0.
  EXPECT_EQ(project.Faders[1].Channel, 0);
}
