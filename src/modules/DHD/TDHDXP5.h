#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// A fader of the console project. Channel, Level, IsOn and PFL follow the console's reports.
struct TXP5Fader {
  std::int32_t Index = 0;
  std::int32_t Channel = 0;
  std::int16_t Level = -32767;
  bool IsOn = false;
  bool PFL = false;
  // The fader start logic; its PFL logic is this + 1.
  std::int32_t FSProviderID = 0;
};

struct TXP5FaderChannel {
  std::int32_t Index = 0;
  QString ChannelLabel;
  std::int32_t FSProviderID = 0;
};

// Reads a console project exported by the console's configuration software (".xp5", XML of
// file versions 7 and 8): the faders and fader channels of one console of the project.
class TDHDXP5 {
public:
  // Replaces both arrays from the file's console number iDeviceIndex (from 1; 0 or below reads the
  // first). Raises "This does not look like a valid XP file.", "Cannot determine FileVersion",
  // "Invalid file version: %s", "Invalid device index (cannot find NetDev node)" or the XML
  // reader's error; the arrays stay as they were then.
  void Load(const QString& iFilename, int iDeviceIndex);

  std::vector<TXP5Fader> Faders;
  std::vector<TXP5FaderChannel> FaderChannels;
};
