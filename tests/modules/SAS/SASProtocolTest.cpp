#include "TSASRemoteTest.h"

#include "modules/SAS/SASProtocol.h"


#include <gtest/gtest.h>

// The frames the program builds, byte for byte, and as the console's independent framing builds
// them.
TEST(SASProtocol, FramesAreBuiltAsTheWorkedExamplesShow) {
  struct TCase {
    std::uint16_t Command;
    const char* Data;
    const char* Frame;
  };
  for (const TCase& testCase :
       {TCase{SAS_RESET, "", "02 01 72 8E"}, TCase{SAS_SET_PRELISTEN1_ON, "03", "02 02 16 03 E7"},
        TCase{SAS_EXT_SET_CHANNEL_ON, "05 01", "02 04 80 02 05 01 78"}, TCase{0, "", "02 01 00 00"}}) {
    const QByteArray data = BytesFromHex(testCase.Data);
    EXPECT_EQ(HexBytes(SASFrame(testCase.Command, data)), testCase.Frame);
    EXPECT_EQ(HexBytes(TSASConsole::Frame(testCase.Command, data)), testCase.Frame);
  }
  EXPECT_EQ(SAS_MAX_GPI, 64);
}

class SASProtocolRemote : public TSASRemoteTest {};

// Input in any chunking: each case is handed over in its chunks; the remote answers each frame
// with its own acknowledgement and hands the frames with a right checksum on in order. Command 44
// (an input gain report) and 99 make the remote send nothing of its own.
TEST_F(SASProtocolRemote, InputIsFramedAcknowledgedAndHandedOnInOrder) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Chunks;
    const char* Written;
    QStringList Commands;
  };
  const std::vector<TCase> cases = {
      {"one frame", {"02 01 72 8E"}, "06", {"SAS_COMMAND 114 "}},
      {"two frames in one chunk",
       {"02 03 2C 07 05 C8 02 01 63 9D"},
       "06 06",
       {"SAS_COMMAND 44 07 05", "SAS_COMMAND 99 "}},
      {"over three reads", {"02", "03 2C 07", "05 C8"}, "06", {"SAS_COMMAND 44 07 05"}},
      {"garbage first", {"FF 06 02 01 63 9D"}, "06", {"SAS_COMMAND 99 "}},
      {"length 0, command 0", {"02 00 00"}, "06", {"SAS_COMMAND 0 "}},
      {"length 0, command 0x80", {"02 00 80"}, "06", {"SAS_COMMAND 128 "}},
      {"length 0, other byte", {"02 00 05"}, "15", {}},
      {"top bit joins two bytes", {"02 03 80 02 05 79"}, "06", {"SAS_COMMAND 32770 05"}},
      {"bad checksum, then a good frame", {"02 03 2C 07 05 00 02 01 63 9D"}, "15 06", {"SAS_COMMAND 99 "}},
      // The damaged length would take the good frame behind it into the bad one.
      {"bad length, then a good frame",
       {"02 09 2C 07 05 C8 02 01 63 9D 00 00"},
       "15 06",
       {"SAS_COMMAND 99 "}},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    fAnnounced->Clear();
    for (const char* chunk : testCase.Chunks) fRemote->ParseInput(BytesFromHex(chunk));
    EXPECT_EQ(HexBytes(fRemote->TakeWritten()), testCase.Written);
    EXPECT_EQ(TakeAnnouncements("SAS_COMMAND"), testCase.Commands);
  }
}

// A frame whose handler fails is answered, logged with the reason and removed: the next input goes
// on behind it.
TEST_F(SASProtocolRemote, AFrameWhoseHandlerFailsIsLoggedAndRemoved) {
  fRemote->ParseInput(TSASConsole::Frame(SAS_GPI_EVENT, BytesFromHex("40 01")));
  EXPECT_EQ(HexBytes(fRemote->TakeWritten()), "06");
  EXPECT_EQ(LogLines().filter("SAS: GPI 65 is out of range").size(), 1) << LogLines().join('\n').toStdString();
  EXPECT_TRUE(TakeAnnouncements("SAS_GPI_ON").isEmpty());
  fRemote->ParseInput(TSASConsole::Frame(99, {}));
  EXPECT_EQ(HexBytes(fRemote->TakeWritten()), "06");
  EXPECT_EQ(TakeAnnouncements("SAS_COMMAND"), (QStringList{"SAS_COMMAND 34 40 01", "SAS_COMMAND 99 "}));
}
