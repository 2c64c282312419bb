/*
 * Checks that the commands of two kinds of remote survive a save and a load. Each of the two
 * storage tests fills one remote, takes its configuration with GetConfig, checks the command keys
 * in it and passes the same object to SetConfig of a second remote. That second remote already
 * holds a command the configuration lacks, so loading has to clear as well as fill.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Wheatstone/TWheatNetBladeRemote.h"
#include "modules/Wheatstone/TWheatNetMixerRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"

#include <gtest/gtest.h>

class WheatNetRemote : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }

  // The keys of the stored configuration that hold commands.
  static QStringList CommandKeys(const Ref<IConfigValues>& iValues) {
    QStringList keys;
    // Other entries of the configuration are left out, so the sizes compared below count commands
    // alone.
    for (int i = 0; i < iValues->GetCount(); ++i)
      if (iValues->GetName(i).startsWith("Input") || iValues->GetName(i).startsWith("SLIO"))
        keys.append(iValues->GetName(i));
    return keys;
  }
};

TEST_F(WheatNetRemote, NewRemotesStartAtTheDevicesPorts) {
  EXPECT_EQ(MakeRef<TWheatNetMixerRemote>(fInstance)->GetPort(), 55777);
  EXPECT_EQ(MakeRef<TWheatNetBladeRemote>(fInstance)->GetPort(), 55776);
}

// Only commands that are set are stored, each under its input and function; loading reads every
// key, a missing one as empty.
TEST_F(WheatNetRemote, TheMixerStoresEachCommandUnderItsInputAndFunction) {
  struct TCase {
    int Input;
    TWheatstoneInputCommand Command;
    const char* Key;
  } const cases[] = {{1, icChannelOn, "Input1ChannelOn"}, {3, icChannelOff, "Input3ChannelOff"},
                     {12, icCueOn, "Input12CueOn"},       {64, icCueOff, "Input64CueOff"}};
  TWheatstoneInputCommandConfig commands;
  for (const TCase& c : cases) {
    EXPECT_EQ(TWheatNetMixerRemote::CommandKey(c.Input, c.Command), c.Key);
    // Inputs count from 1 and rows from 0: input 64 goes to row 63, with the command's enum value
    // as the column.
    commands[std::size_t(c.Input - 1)][std::size_t(c.Command)] = QStringLiteral("SYSTEMLOG %1").arg(c.Key);
  }
  const Ref<TWheatNetMixerRemote> remote = MakeRef<TWheatNetMixerRemote>(fInstance);
  remote->SetInputComands(commands);
  EXPECT_EQ(remote->GetInputCommands(), commands);
  const Ref<IConfigValues> stored = remote->GetConfig();
  // Four commands are set, so a key written for an unset one would make this five or more.
  EXPECT_EQ(CommandKeys(stored).size(), int(std::size(cases)));
  for (const TCase& c : cases) EXPECT_EQ(stored->ReadString(c.Key), QStringLiteral("SYSTEMLOG %1").arg(c.Key));

  const Ref<TWheatNetMixerRemote> loaded = MakeRef<TWheatNetMixerRemote>(fInstance);
  TWheatstoneInputCommandConfig earlier;
  // Row 7 is input 8, which no case uses, so the stored configuration has no key for it.
  earlier[7][2] = "replaced by the empty stored command";
  loaded->SetInputComands(earlier);
  loaded->SetConfig(stored);
  EXPECT_EQ(loaded->GetInputCommands(), commands);
}

TEST_F(WheatNetRemote, TheBladeStoresEachCommandUnderItsSLIOAndState) {
  struct TCase {
    int Index;
    bool State;
    const char* Key;
  } const cases[] = {{1, true, "SLIO1On"}, {12, false, "SLIO12Off"}, {192, true, "SLIO192On"}, {192, false, "SLIO192Off"}};
  const Ref<TWheatNetBladeRemote> remote = MakeRef<TWheatNetBladeRemote>(fInstance);
  for (const TCase& c : cases) {
    EXPECT_EQ(TWheatNetBladeRemote::CommandKey(c.Index, c.State), c.Key);
    remote->SetSLIOCommand(c.Index, c.State, QStringLiteral("SYSTEMLOG %1").arg(c.Key));
  }
  const Ref<IConfigValues> stored = remote->GetConfig();
  // SLIO 192 is set for both states: if they shared a key, three would be stored instead of four.
  EXPECT_EQ(CommandKeys(stored).size(), int(std::size(cases)));
  const Ref<TWheatNetBladeRemote> loaded = MakeRef<TWheatNetBladeRemote>(fInstance);
  loaded->SetSLIOCommand(5, true, "replaced by the empty stored command");
  loaded->SetConfig(stored);
  for (const TCase& c : cases)
    EXPECT_EQ(loaded->GetSLIOCommand(c.Index, c.State), QStringLiteral("SYSTEMLOG %1").arg(c.Key));
  EXPECT_EQ(loaded->GetSLIOCommand(5, true), "");
  // These lie just outside the range, whose ends 1 and 192 were accepted above; reading and
  // writing must both refuse them.
  for (const int index : {0, 193}) {
    EXPECT_THROW(loaded->GetSLIOCommand(index, true), Exception);
    EXPECT_THROW(loaded->SetSLIOCommand(index, false, "X"), Exception);
  }
}
