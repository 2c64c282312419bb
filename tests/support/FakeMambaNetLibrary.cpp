// A MambaNet node library for tests, loaded as "libmbn.so". It writes what it is given, one line
// each, to the file named by TREVALON_FAKE_MBN_RECORD; once a node is started it reads lines
// "<object> <value>" appended to the file named by TREVALON_FAKE_MBN_EVENTS and calls the node's
// set-actuator-data callback for each (every line of a file once in the process). With TREVALON_FAKE_MBN_FAIL
// set, opening an interface fails with that text.

#include "modules/MambaNet/MambaNetLibraryTypes.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

// Head must stay the first member: mbnInit hands out its address as the node, and mbnFree casts
// that address back to the whole handler.
struct TFakeHandler {
  mbn_handler Head{};
  // Set by mbnFree and looked at by the Reader thread between two passes over the event file.
  std::atomic<bool> Stop{false};
  std::thread Reader;
};

// The node made on the interface, which starting the interface runs.
struct TFakeInterface {
  // Null until mbnInit stores the node here. mbnStartInterface uses it unchecked, so a node must
  // have been made on the interface first.
  TFakeHandler* Node = nullptr;
};

// Keeps lines recorded by different threads from mixing.
std::mutex gRecordMutex;
// Guards the event path and offset below and is held while a callback runs, so events reach the
// nodes of a process one at a time.
std::mutex gEventMutex;
std::string gEventPath;
// Belongs to the process and not to a node: a node started later goes on after the lines that an
// earlier one took, until the variable names another file.
std::streamoff gEventOffset = 0;

// The file is opened and closed for each line, so a line can be read by the test as soon as the
// recorded call has returned.
void Record(const std::string& iLine) {
  const char* path = std::getenv("TREVALON_FAKE_MBN_RECORD");
  if (!path) return;
  std::lock_guard lock(gRecordMutex);
  std::ofstream(path, std::ios::app) << iLine << '\n';
}

void SetError(char* oError, const char* iText) {
  // strncpy writes no terminator when the text fills the whole count, hence the zero set by hand.
  // oError must have room for MBN_ERROR_BUFFER_SIZE bytes.
  std::strncpy(oError, iText, MBN_ERROR_BUFFER_SIZE - 1);
  oError[MBN_ERROR_BUFFER_SIZE - 1] = '\0';
}

// Shared by the three open functions. The failure variable counts as soon as it is set, even to an
// empty text, and a refused open leaves no line in the record.
mbn_interface* Open(const std::string& iWhat, char* oError) {
  if (const char* failure = std::getenv("TREVALON_FAKE_MBN_FAIL")) {
    SetError(oError, failure);
    return nullptr;
  }
  Record("open " + iWhat);
  return reinterpret_cast<mbn_interface*>(new TFakeInterface);
}

// Calls back for the complete lines appended since the last call.
void ReadEvents(TFakeHandler& ioHandler) {
  const char* path = std::getenv("TREVALON_FAKE_MBN_EVENTS");
  if (!path) return;
  std::lock_guard lock(gEventMutex);
  if (gEventPath != path) {
    gEventPath = path;
    gEventOffset = 0;
  }
  std::ifstream events(path);
  if (!events) return;
  events.seekg(gEventOffset);
  std::string line;
  // A last line without its newline sets eof and is left for a later pass. With "5 1\n6" in the
  // file, object 5 gets 1 and the offset becomes 4; the "6" is read again once its line is
  // complete.
  while (std::getline(events, line) && !events.eof()) {
    // Moved on before the line is parsed, so a line that is not two numbers is skipped once and
    // not met again.
    gEventOffset = events.tellg();
    unsigned object = 0;
    int value = 0;
    if (std::sscanf(line.c_str(), "%u %d", &object, &value) != 2) continue;
    mbn_data data{};
    data.SInt = value;
    // Runs on the Reader thread. The object number is cut to 16 bits, so 65537 would arrive as 1.
    // Without a callback the line is still used up.
    if (ioHandler.Head.cb_SetActuatorData)
      ioHandler.Head.cb_SetActuatorData(&ioHandler.Head, static_cast<std::uint16_t>(object), data);
  }
}

// The quotes keep a text with spaces recognisable as one field of the recorded line.
std::string Text(const char* iText) {
  return "\"" + std::string(iText) + "\"";
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) mbn_interface* mbnTCPOpen(const char* iAddress, const char* iPort,
                                                                  const char*, const char*, char* oError) {
  return Open("TCP " + std::string(iAddress) + " " + iPort, oError);
}

__attribute__((visibility("default"))) mbn_interface* mbnUDPOpen(const char* iAddress, const char* iPort, const char*,
                                                                  char* oError) {
  return Open("UDP " + std::string(iAddress) + " " + iPort, oError);
}

__attribute__((visibility("default"))) mbn_interface* mbnEthernetOpen(const char* iDevice, char* oError) {
  return Open("Ethernet " + std::string(iDevice), oError);
}

__attribute__((visibility("default"))) mbn_handler* mbnInit(mbn_node_info* iNode, mbn_object* iObjects,
                                                             mbn_interface* iInterface, char* oError) {
  // A null interface is what a failed open returned, so passing it on gives a second error instead
  // of a node.
  if (!iInterface) {
    SetError(oError, "no interface");
    return nullptr;
  }
  Record("init " + std::to_string(iNode->MambaNetAddr) + " " + Text(iNode->Description) + " " + Text(iNode->Name) +
         " " + std::to_string(iNode->ManufacturerID) + " " + std::to_string(iNode->ProductID) + " " +
         std::to_string(iNode->UniqueIDPerProduct) + " " + std::to_string(iNode->NumberOfObjects));
  // Objects are numbered from 0 in the record. Limits, default and data are written through their
  // UInt member whatever the actuator type says.
  for (int i = 0; i < iNode->NumberOfObjects; ++i) {
    const mbn_object& o = iObjects[i];
    Record("object " + std::to_string(i) + " " + Text(o.Description) + " " + std::to_string(o.UpdateFrequency) + " " +
           std::to_string(o.SensorType) + " " + std::to_string(o.ActuatorType) + " " +
           std::to_string(o.ActuatorSize) + " " + std::to_string(o.ActuatorMin.UInt) + " " +
           std::to_string(o.ActuatorMax.UInt) + " " + std::to_string(o.ActuatorDefault.UInt) + " " +
           std::to_string(o.ActuatorData.UInt));
  }
  // Head starts value-initialised and takes nothing from iNode, so its cb_SetActuatorData is null
  // until the caller sets it in the returned handler.
  auto* handler = new TFakeHandler;
  reinterpret_cast<TFakeInterface*>(iInterface)->Node = handler;
  return &handler->Head;
}

__attribute__((visibility("default"))) void mbnStartInterface(mbn_interface* iInterface, char*) {
  TFakeHandler* handler = reinterpret_cast<TFakeInterface*>(iInterface)->Node;
  // Written before the thread exists, so it precedes every line that an event callback causes.
  Record("start");
  handler->Reader = std::thread([handler] {
    while (!handler->Stop) {
      ReadEvents(*handler);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

// The thread uses the handler through a bare pointer, so it is joined before the delete. "free"
// therefore follows the node's last callback. Calling this from the callback would make the thread
// join itself. A node that was never started has no thread to join.
__attribute__((visibility("default"))) void mbnFree(mbn_handler* iHandler) {
  auto* handler = reinterpret_cast<TFakeHandler*>(iHandler);
  handler->Stop = true;
  if (handler->Reader.joinable()) handler->Reader.join();
  Record("free");
  delete handler;
}

__attribute__((visibility("default"))) mbn_if_ethernet* mbnEthernetIFList(char* oError) {
  if (std::getenv("TREVALON_FAKE_MBN_NO_INTERFACES")) {
    SetError(oError, "no network interfaces here");
    return nullptr;
  }
  static char first[] = "fake0";
  static char second[] = "fake1";
  // Built from the tail, so the caller sees fake0 first and fake1 second. The names are static
  // arrays because mbnEthernetIFFree deletes only the entries.
  auto* last = new mbn_if_ethernet{nullptr, nullptr, second, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe}};
  return new mbn_if_ethernet{last, nullptr, first, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}};
}

__attribute__((visibility("default"))) void mbnEthernetIFFree(mbn_if_ethernet* iList) {
  while (iList) delete std::exchange(iList, iList->Next);
}

}  // extern "C"
