#include "TInstanceTest.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"

#include <gtest/gtest.h>

class InstanceSettings : public TInstanceTest {
protected:
  // An instance whose main configuration file holds the text.
  Ref<TInstanceData> CreateWithSettings(const QByteArray& iTrevalonIni) {
    WriteTempFile("config/Trevalon.ini", iTrevalonIni);
    return CreateInstance();
  }
};

TEST_F(InstanceSettings, EndMonitoringDurationsFromOneThousandOnAreMilliseconds) {
  for (const auto& [stored, seconds] :
       std::vector<std::pair<QByteArray, double>>{{"5", 5}, {"2500", 2}, {"999", 999}}) {
    const Ref<TInstanceData> instance = CreateWithSettings("[Options]\r\nEndMonDuration=" + stored + "\r\n");
    EXPECT_EQ(instance->GetEndMonDuration(), seconds) << stored.toStdString();
    instance->Finalize();
  }
}

TEST_F(InstanceSettings, ScalarSettings) {
  const Ref<TInstanceData> instance = CreateWithSettings(
      "[General]\r\nInstanceName=Studio A\r\nDescription=Main studio\r\n"
      "[Instance]\r\nName=studio-a\r\n"
      "[Options]\r\nFadeOutDuration=1500\r\nTimeOffset=3600\r\nStartOnAir=off\r\nDebugMode=on\r\n"
      "ExtraFileExtensions=.MOD  xm\r\n"
      "[EnabledFeatures]\r\nMixdown=off\r\n");
  EXPECT_EQ(instance->GetName(), "Studio A");
  EXPECT_EQ(instance->GetDescription(), "Main studio");
  EXPECT_EQ(instance->GetInstanceName(), "studio-a");
  EXPECT_DOUBLE_EQ(instance->GetDefaultFadeDuration(), 1.5);
  EXPECT_DOUBLE_EQ(instance->GetTimeCorrection(), 1.0 / 24);
  EXPECT_FALSE(instance->GetOptions().Contains(goStartOnAir));
  EXPECT_TRUE(instance->GetOptions().Contains(goDebugMode));
  EXPECT_TRUE(instance->GetOptions().Contains(goFadeOutEffectiveEnd));
  EXPECT_FALSE(instance->GetFeatures().Contains(mfMixdown));
  EXPECT_TRUE(instance->GetFeatures().Contains(mfExtraPFL));
  EXPECT_TRUE(instance->GetFactory()->IsAudioFile("song.mod"));
  EXPECT_TRUE(instance->GetFactory()->IsAudioFile("song.XM"));
}

TEST_F(InstanceSettings, RegionsAreClampedAndNamesStopAtTheFirstGap) {
  struct TCase {
    QByteArray Count;
    int Expected;
  };
  for (const TCase& c : {TCase{"300", 255}, TCase{"-1", 0}, TCase{"3", 3}}) {
    const Ref<TInstanceData> instance = CreateWithSettings(
        "[Regions]\r\nActiveCount=" + c.Count + "\r\nItem1=North\r\nItem3=South\r\nMapping=2,1\r\n");
    EXPECT_EQ(instance->GetActiveRegionCount(), c.Expected);
    instance->Finalize();
  }
  const Ref<TInstanceData> instance = fInstance;
  EXPECT_EQ(instance->GetRegionNames()->GetCount(), 1);
  const Ref<IStrings> names = instance->GetEffectiveRegionNames(false);
  ASSERT_EQ(names->GetCount(), 3);
  EXPECT_EQ(names->GetItem(0), "North");
  EXPECT_EQ(names->GetItem(1), "Region 2");
  EXPECT_EQ(names->GetItem(2), "Region 3");
  EXPECT_EQ(instance->GetRegionMapping()[1], 2);
  EXPECT_EQ(instance->GetRegionMapping()[2], 1);
}

TEST_F(InstanceSettings, PlayoutConfigAndItsCommands) {
  const Ref<TInstanceData> instance = CreateWithSettings(
      "[General]\r\nPlaylistCount=2\r\n[Playlist1]\r\nPlayerCount=3\r\n[Cartwall]\r\nEnabled="
      "off\r\nPlayerCountX=4\r\n");
  const TPlayoutConfig config = instance->GetPlayoutConfig();
  EXPECT_EQ(config.PlaybackControlCount, 2);
  EXPECT_EQ(config.PlayerCount, (std::vector<int>{2, 3}));
  EXPECT_EQ(config.CartPlayerCount, 0);

  const QStringList commands = instance->GetCommandList()->GetText().split("\r\n", Qt::SkipEmptyParts);
  EXPECT_EQ(commands.filter("SWAP"), (QStringList{"PLAYLIST 1 SWAP 1 2", "PLAYLIST 2 SWAP 1 2",
                                                  "PLAYLIST 2 SWAP 1 3", "PLAYLIST 2 SWAP 2 3"}));
  EXPECT_TRUE(commands.filter("CARTWALL").isEmpty());
  EXPECT_TRUE(commands.contains("PLAYER 2-3 VOLUME"));
  EXPECT_FALSE(commands.contains("PLAYER 1-3 VOLUME"));
}
