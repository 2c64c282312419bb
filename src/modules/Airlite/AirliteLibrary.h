#pragma once

#include <cstdint>

// The console's vendor library "libairlite.so" (network link to an Airlite or Webstation), opened
// once per process and kept open; C calling convention, 32-bit integers. Events come to the
// callback on a thread of the library.
struct TAirliteEvent {
  std::int32_t Id;
  std::int32_t Type;
  void* Data;
};

struct TAirliteLibrary {
  using TCallback = void (*)(const TAirliteEvent* iEvent, void* iUser);

  std::uint32_t (*Open)(const char* iHost, std::int32_t iReceivePort, std::int32_t iSendPort);
  void (*Close)(std::uint32_t iHandle);
  void (*RegisterCallback)(std::uint32_t iHandle, TCallback iCallback, void* iUser);
  void (*UnregisterCallback)(std::uint32_t iHandle);
  void (*CtrlLed)(std::uint32_t iHandle, std::int32_t iLed, std::int32_t iColor);
  void (*CtrlLedBlink)(std::uint32_t iHandle, std::int32_t iLed, std::int32_t iOnColor, std::int32_t iOffColor,
                       std::int32_t iSpeed);
  void (*TrackState)(std::uint32_t iHandle, std::int32_t iModule, std::int32_t iState);
};

// The library with every entry the remote calls; null when it cannot be opened or lacks one.
const TAirliteLibrary* LoadAirliteLibrary();
