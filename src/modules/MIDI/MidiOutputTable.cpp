/*
 * Keeps one file descriptor per output device number in a table for the whole process. Open, Close
 * and Send each take the table's mutex first and then reach the descriptor through Slot or
 * OpenHandle, which do no locking themselves. ShortMessage touches no shared state and only builds
 * the bytes for a later Send.
 */
#include "modules/MIDI/MidiOutputTable.h"

#include "modules/MIDI/MidiStreamParser.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FileDescriptorWrite.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <cerrno>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace MidiOutputTable {

namespace {

std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

// File descriptors by device number; -1 while closed. Grows to the highest number used.
std::vector<int>& Handles() {
  static std::vector<int> handles;
  return handles;
}

// Needs the lock and a number of at least 0. Asking for device 3 in an empty table creates four
// slots, all -1. A later resize can invalidate the returned reference.
int& Slot(int iDevice) {
  std::vector<int>& handles = Handles();
  if (std::size_t(iDevice) >= handles.size()) handles.resize(std::size_t(iDevice) + 1, -1);
  return handles[std::size_t(iDevice)];
}

[[noreturn]] void RaiseNotOpen(int iDevice) {
  throw Exception(FormatText(Translate("MIDI device %d is not open"), {iDevice}));
}

// The sign is tested before Slot, whose cast would turn a negative number into an enormous table
// size.
int OpenHandle(int iDevice) {
  if (iDevice < 0) RaiseNotOpen(iDevice);
  const int handle = Slot(iDevice);
  if (handle < 0) RaiseNotOpen(iDevice);
  return handle;
}

}  // namespace

void Open(int iDevice, const QString& iPath) {
  std::lock_guard lock(TableMutex());
  if (iDevice < 0 || iPath.isEmpty())
    throw Exception(FormatText(Translate("MidiOutOpen (device %d): Error %d"), {iDevice, ENODEV}));
  int& slot = Slot(iDevice);
  if (slot >= 0) return;
  // O_CLOEXEC keeps the descriptor out of programs the process starts, and O_NOCTTY keeps the node
  // from becoming its controlling terminal.
  const int handle = ::open(iPath.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (handle < 0)
    throw Exception(FormatText(Translate("MidiOutOpen (device %d): Error %d"), {iDevice, errno}));
  slot = handle;
}

void Close(int iDevice) {
  std::lock_guard lock(TableMutex());
  const int handle = OpenHandle(iDevice);
  // The slot is marked closed while the lock is held, so no Send can pick up a descriptor that is
  // going away.
  Slot(iDevice) = -1;
  ::close(handle);
}

void Send(int iDevice, const QByteArray& iBytes) {
  std::lock_guard lock(TableMutex());
  WriteAllOrRaise(OpenHandle(iDevice), iBytes.constData(), iBytes.size());
}

// Status 0x90 gives three bytes, 0xC0 gives two without iData2, and 0xF8 gives the status alone.
QByteArray ShortMessage(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2) {
  QByteArray bytes(1, char(iStatus));
  const int count = MidiDataBytesOf(iStatus);
  if (count > 0) bytes.append(char(iData1));
  if (count > 1) bytes.append(char(iData2));
  return bytes;
}

}  // namespace MidiOutputTable
