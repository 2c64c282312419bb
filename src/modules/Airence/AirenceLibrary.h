#pragma once

#include <cstdint>

// The console's vendor library "libairence.so", opened once per process and kept open; its entries
// use the C calling convention and 32-bit integers. The callbacks come on a thread of the library.
struct TAirenceLibrary {
  using TControlSignalCallback = void (*)(std::int32_t iSignal, std::uint8_t iState, void* iUser);
  using TEncoderCallback = void (*)(std::int32_t iDirection, std::uint8_t iValue, void* iUser);

  std::int32_t (*Open)();
  void (*Close)();
  void (*SetLed)(std::int32_t iLed, std::int32_t iColor);
  void (*SetLedBlink)(std::int32_t iLed, std::int32_t iOnColor, std::int32_t iOffColor, std::int32_t iSpeed);
  void (*SetControlSignalChangeCB)(TControlSignalCallback iCallback, void* iUser);
  void (*ClearControlSignalChangeCB)();
  void (*SetEncoderChangeCB)(TEncoderCallback iCallback, void* iUser);
  void (*ClearEncoderChangeCB)();
  void (*SetReadMode)(std::int32_t iMode);
  void (*EnableLogging)(std::int32_t iFlag);
};

// The library with every entry the remote calls; null when it cannot be opened or lacks one of
// them (then the next call tries again). Any thread.
const TAirenceLibrary* LoadAirenceLibrary();
