// A stand-in for the Airence console's library, built as libairence.so for the tests: every call
// is appended as a line to the file named by TREVALON_FAKE_AIRENCE_CALLS ("airenceSetLed 5 1"),
// and once both callbacks are set, the lines of the file named by TREVALON_FAKE_AIRENCE_EVENTS
// ("signal 27 on", "encoder 1 7"), also those appended later, are fired from a thread of the
// library's own. TREVALON_FAKE_AIRENCE_OPEN_RESULT is what airenceOpen returns (0 without it).
#include "FakeLibraryFiles.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>

namespace {

using TSignalCallback = void (*)(std::int32_t, std::uint8_t, void*);
using TEncoderCallback = void (*)(std::int32_t, std::uint8_t, void*);

std::mutex gMutex;
TSignalCallback gSignalCallback = nullptr;
void* gSignalUser = nullptr;
TEncoderCallback gEncoderCallback = nullptr;
void* gEncoderUser = nullptr;
TEventFileFollower gEvents;

void Record(const std::string& iLine) {
  AppendCallLine("TREVALON_FAKE_AIRENCE_CALLS", iLine);
}

void Fire(const std::string& iLine) {
  std::istringstream words(iLine);
  std::string kind;
  words >> kind;
  std::lock_guard lock(gMutex);
  if (kind == "signal") {
    int signal = 0;
    std::string state;
    words >> signal >> state;
    if (gSignalCallback) gSignalCallback(signal, state == "on" ? 1 : 0, gSignalUser);
  } else if (kind == "encoder") {
    int direction = 0, value = 0;
    words >> direction >> value;
    if (gEncoderCallback) gEncoderCallback(direction, std::uint8_t(value), gEncoderUser);
  }
}

void StopEvents() {
  gEvents.Stop();
}

void StartEvents() {
  gEvents.Start("TREVALON_FAKE_AIRENCE_EVENTS", Fire);
}

}  // namespace

extern "C" {

std::int32_t airenceOpen() {
  Record("airenceOpen");
  const char* result = std::getenv("TREVALON_FAKE_AIRENCE_OPEN_RESULT");
  return result ? std::atoi(result) : 0;
}

void airenceClose() {
  StopEvents();
  Record("airenceClose");
}

void airenceSetLed(std::int32_t iLed, std::int32_t iColor) {
  Record("airenceSetLed " + std::to_string(iLed) + " " + std::to_string(iColor));
}

void airenceSetLedBlink(std::int32_t iLed, std::int32_t iOnColor, std::int32_t iOffColor, std::int32_t iSpeed) {
  Record("airenceSetLedBlink " + std::to_string(iLed) + " " + std::to_string(iOnColor) + " " +
         std::to_string(iOffColor) + " " + std::to_string(iSpeed));
}

std::int32_t airenceGetControlSignal(std::int32_t) { return 0; }
std::int32_t airenceGetRawControlData(void*, std::int32_t) { return 0; }
std::int32_t airenceGetLibraryVersion() { return 1; }
std::int32_t airenceGetFirmwareVersion() { return 1; }
std::int32_t airenceGetLastError() { return 0; }

void airenceSetControlSignalChangeCB(TSignalCallback iCallback, void* iUser) {
  Record("airenceSetControlSignalChangeCB");
  std::lock_guard lock(gMutex);
  gSignalCallback = iCallback;
  gSignalUser = iUser;
}

void airenceClearControlSignalChangeCB() {
  Record("airenceClearControlSignalChangeCB");
  StopEvents();
  std::lock_guard lock(gMutex);
  gSignalCallback = nullptr;
}

void airenceSetEncoderChangeCB(TEncoderCallback iCallback, void* iUser) {
  Record("airenceSetEncoderChangeCB");
  {
    std::lock_guard lock(gMutex);
    gEncoderCallback = iCallback;
    gEncoderUser = iUser;
  }
  StartEvents();
}

void airenceClearEncoderChangeCB() {
  Record("airenceClearEncoderChangeCB");
  StopEvents();
  std::lock_guard lock(gMutex);
  gEncoderCallback = nullptr;
}

void airenceSetReadMode(std::int32_t iMode) {
  Record("airenceSetReadMode " + std::to_string(iMode));
}

void airenceEnableLogging(std::int32_t iFlag) {
  Record("airenceEnableLogging " + std::to_string(iFlag));
}
}
