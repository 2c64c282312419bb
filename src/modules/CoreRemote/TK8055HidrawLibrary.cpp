/*
 * Drives up to four boards through non-blocking Linux hidraw file handles. A board is found by
 * matching its identity line in sysfs, then opened, selected and kept in a slot whose index is its
 * address. Reading, setting, clearing and closing act on the selected board, so OpenDevice or
 * SetCurrentDevice must come before them. Each slot remembers the last output bits and the last
 * input value, which fill in what a single request does not supply. There is no lock in here, so
 * callers must take turns.
 */
#include "modules/CoreRemote/TK8055HidrawLibrary.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kReportSize = 8;
// Longest wait for the board's next input report (it sends them every few milliseconds).
constexpr int kReadTimeoutMs = 200;

// The hidraw node of the board at iAddress, or an empty text.
QString FindBoard(const QString& iSysfsRoot, const QString& iDeviceRoot, int iAddress) {
  // For address 2 the number is 0x5502, padded to eight digits, so the line looked for is
  // HID_ID=0003:000010CF:00005502.
  const QByteArray wanted =
      "HID_ID=0003:000010CF:" + QByteArray::number(0x5500 + iAddress, 16).rightJustified(8, '0').toUpper();
  const QDir root(iSysfsRoot);
  for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    QFile uevent(root.filePath(name + QStringLiteral("/device/uevent")));
    if (!uevent.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : uevent.read(4096).split('\n'))
      if (line.trimmed().toUpper() == wanted) return QDir(iDeviceRoot).filePath(name);
  }
  return {};
}

[[noreturn]] void RaiseSystemError(const char* iWhat) {
  throw Exception(FormatText(QStringLiteral("%s: %s"), {QString::fromLatin1(iWhat), QString::fromLocal8Bit(std::strerror(errno))}));
}

}  // namespace

TK8055HidrawLibrary::TK8055HidrawLibrary(QString iSysfsRoot, QString iDeviceRoot)
    : fSysfsRoot(std::move(iSysfsRoot)), fDeviceRoot(std::move(iDeviceRoot)) {}

TK8055HidrawLibrary::~TK8055HidrawLibrary() {
  for (TBoard& board : fBoards)
    if (board.Handle >= 0) ::close(board.Handle);
}

int TK8055HidrawLibrary::OpenDevice(int iAddress) {
  if (iAddress < 0 || iAddress >= int(fBoards.size())) return -1;
  TBoard& board = fBoards[std::size_t(iAddress)];
  // A board already open is only selected; its handle and remembered bits stay as they are.
  if (board.Handle < 0) {
    const QString path = FindBoard(fSysfsRoot, fDeviceRoot, iAddress);
    if (path.isEmpty()) return -1;
    board.Handle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (board.Handle < 0) return -1;
    board.Outputs = 0;
    board.Inputs = 0;
  }
  fCurrent = iAddress;
  return iAddress;
}

void TK8055HidrawLibrary::SetCurrentDevice(int iAddress) {
  if (iAddress < 0 || iAddress >= int(fBoards.size()) || fBoards[std::size_t(iAddress)].Handle < 0)
    throw Exception(FormatText(QStringLiteral("Board %d is not open"), {iAddress}));
  fCurrent = iAddress;
}

TK8055HidrawLibrary::TBoard& TK8055HidrawLibrary::Current() {
  // fCurrent is -1 or an index that was range-checked when it was set, so the array access needs
  // no upper bound test.
  if (fCurrent < 0 || fBoards[std::size_t(fCurrent)].Handle < 0) throw Exception(QStringLiteral("No board selected"));
  return fBoards[std::size_t(fCurrent)];
}

int TK8055HidrawLibrary::ReadAllDigital() {
  TBoard& board = Current();
  pollfd waitFor{board.Handle, POLLIN, 0};
  // No report within the wait is not an error: read then finds nothing and the inputs from the
  // last report are returned.
  if (::poll(&waitFor, 1, kReadTimeoutMs) < 0) RaiseSystemError("poll");
  // The latest report counts; older ones waiting in the buffer are passed over.
  for (;;) {
    std::uint8_t report[kReportSize];
    const ssize_t got = ::read(board.Handle, report, sizeof report);
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      if (errno == EINTR) continue;
      RaiseSystemError("read");
    }
    if (got < 1) break;
    const std::uint8_t bits = report[0];
    // Reorders the bits so that input n lands in bit n-1: a byte of 0x41 has inputs 3 and 4 on and
    // gives 4 + 8 = 12.
    board.Inputs = ((bits >> 4) & 1) | (((bits >> 5) & 1) << 1) | ((bits & 1) << 2) | (((bits >> 6) & 1) << 3) |
                   (((bits >> 7) & 1) << 4);
  }
  return board.Inputs;
}

void TK8055HidrawLibrary::WriteOutputs(TBoard& ioBoard) {
  // Report number 0, then the board's 8 bytes: command 5 sets digital and analog outputs.
  const std::uint8_t report[kReportSize + 1] = {0, 5, ioBoard.Outputs, 0, 0, 0, 0, 0, 0};
  if (::write(ioBoard.Handle, report, sizeof report) != ssize_t(sizeof report)) RaiseSystemError("write");
}

void TK8055HidrawLibrary::SetDigitalChannel(int iChannel) {
  TBoard& board = Current();
  if (iChannel < 1 || iChannel > 8) return;
  // The board takes all eight outputs at once, so one channel is changed in the remembered byte
  // and the whole byte is sent; channel 3 adds 0x04.
  board.Outputs = std::uint8_t(board.Outputs | (1u << (iChannel - 1)));
  WriteOutputs(board);
}

void TK8055HidrawLibrary::ClearDigitalChannel(int iChannel) {
  TBoard& board = Current();
  if (iChannel < 1 || iChannel > 8) return;
  board.Outputs = std::uint8_t(board.Outputs & ~(1u << (iChannel - 1)));
  WriteOutputs(board);
}

void TK8055HidrawLibrary::ClearAllDigital() {
  TBoard& board = Current();
  board.Outputs = 0;
  WriteOutputs(board);
}

void TK8055HidrawLibrary::CloseDevice() {
  TBoard& board = Current();
  ::close(board.Handle);
  board.Handle = -1;
  fCurrent = -1;
}
