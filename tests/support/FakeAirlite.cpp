// A stand-in for the Airlite/Webstation console's library, built as libairlite.so for the tests:
// every call is appended as a line to the file named by TREVALON_FAKE_AIRLITE_CALLS
// ("airlite_ctrl_led 7 0 1"), and once the callback is registered the lines of the file named by
// TREVALON_FAKE_AIRLITE_EVENTS ("<id> <type> <value>...", also those appended later) are fired as
// events from a thread of the library's own. Event 34 carries a 16-bit word, the others 32-bit
// values. The connection's handle is 7.
#include "FakeLibraryFiles.h"

#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TEvent {
  std::int32_t Id;
  std::int32_t Type;
  void* Data;
};
using TCallback = void (*)(const TEvent*, void*);

constexpr std::uint32_t kHandle = 7;
std::mutex gMutex;
TCallback gCallback = nullptr;
void* gUser = nullptr;
TEventFileFollower gEvents;

void Record(const std::string& iLine) {
  AppendCallLine("TREVALON_FAKE_AIRLITE_CALLS", iLine);
}

std::string Numbers(std::initializer_list<long long> iValues) {
  std::string text;
  for (const long long value : iValues) text += " " + std::to_string(value);
  return text;
}

void Fire(const std::string& iLine) {
  std::istringstream words(iLine);
  TEvent event{0, 0, nullptr};
  words >> event.Id >> event.Type;
  std::vector<std::int32_t> values;
  for (std::int32_t value; words >> value;) values.push_back(value);
  std::uint16_t word = values.empty() ? 0 : std::uint16_t(values[0]);
  event.Data = event.Id == 34 ? static_cast<void*>(&word) : static_cast<void*>(values.data());
  std::lock_guard lock(gMutex);
  if (gCallback) gCallback(&event, gUser);
}

}  // namespace

extern "C" {

std::int32_t airlite_library_version() { return 1; }
std::int32_t airlite_request(std::uint32_t, std::int32_t) { return 0; }
std::int32_t airlite_remote_on(std::uint32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t airlite_remote_cue(std::uint32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t airlite_remote_cue_reset(std::uint32_t) { return 0; }
std::int32_t airlite_auto_cue_announcer(std::uint32_t, std::int32_t) { return 0; }
std::int32_t airlite_auto_cue_crm(std::uint32_t, std::int32_t) { return 0; }
std::int32_t airlite_remote_non_stop(std::uint32_t, std::int32_t) { return 0; }
std::int32_t airlite_remote_comm(std::uint32_t, std::int32_t) { return 0; }
std::int32_t airlite_remote_cough(std::uint32_t, std::int32_t) { return 0; }
std::int32_t airlite_authenticate(std::uint32_t, const char*) { return 0; }
std::int32_t airlite_get_last_error() { return 0; }
void airlite_logging(std::int32_t) {}

std::uint32_t airlite_open(const char* iHost, std::int32_t iReceivePort, std::int32_t iSendPort) {
  Record("airlite_open " + std::string(iHost) + Numbers({iReceivePort, iSendPort}));
  return kHandle;
}

void airlite_close(std::uint32_t iHandle) {
  Record("airlite_close" + Numbers({iHandle}));
}

void airlite_register_callback(std::uint32_t iHandle, TCallback iCallback, void* iUser) {
  Record("airlite_register_callback" + Numbers({iHandle}));
  {
    std::lock_guard lock(gMutex);
    gCallback = iCallback;
    gUser = iUser;
  }
  gEvents.Start("TREVALON_FAKE_AIRLITE_EVENTS", Fire);
}

void airlite_unregister_callback(std::uint32_t iHandle) {
  Record("airlite_unregister_callback" + Numbers({iHandle}));
  gEvents.Stop();
  std::lock_guard lock(gMutex);
  gCallback = nullptr;
}

void airlite_ctrl_led(std::uint32_t iHandle, std::int32_t iLed, std::int32_t iColor) {
  Record("airlite_ctrl_led" + Numbers({iHandle, iLed, iColor}));
}

void airlite_ctrl_led_blink(std::uint32_t iHandle, std::int32_t iLed, std::int32_t iOnColor, std::int32_t iOffColor,
                            std::int32_t iSpeed) {
  Record("airlite_ctrl_led_blink" + Numbers({iHandle, iLed, iOnColor, iOffColor, iSpeed}));
}

void airlite_track_state(std::uint32_t iHandle, std::int32_t iModule, std::int32_t iState) {
  Record("airlite_track_state" + Numbers({iHandle, iModule, iState}));
}
}
