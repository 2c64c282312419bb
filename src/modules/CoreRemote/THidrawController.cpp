/*
 * Finds HID devices through sysfs and exchanges reports with them through their hidraw nodes.
 * Devices reads identity and report lengths without opening a node; CheckOut then opens the chosen
 * one and hands its handle to a THidrawDevice. After Start, that object's own thread delivers
 * reports and errors to the callbacks until the object is destroyed. The controller in use is
 * shared by the process and guarded by gControllerMutex.
 */
#include "modules/CoreRemote/THidrawController.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// How long the reader waits for a report before it looks whether it should end.
constexpr int kReadWaitMs = 100;
// Sysfs files are small; more is no HID device's.
constexpr qint64 kMaxSysfsFile = 65536;

// A file that cannot be opened reads as empty, so a node that vanishes during the listing is
// skipped or gets report lengths of 0.
QByteArray ReadSysfs(const QString& iPath) {
  QFile file(iPath);
  return file.open(QIODevice::ReadOnly) ? file.read(kMaxSysfsFile) : QByteArray();
}

QString ErrorText(int iError) {
  return QString::fromLocal8Bit(std::strerror(iError));
}

// A device opened on hidraw. IO-Warriors number no reports, so what a read gives is the data bytes.
class THidrawDevice : public IHidDevice {
public:
  THidrawDevice(int iHandle, int iInputReportLength)
      : fHandle(iHandle), fInputReportLength(iInputReportLength) {}
  ~THidrawDevice() override {
    // The reader must end before the handle is closed, as it polls and reads that handle.
    fReader.reset();
    ::close(fHandle);
  }

  QByteArray ReadInputReport() override {
    // Here byte 0 is the report number and the data starts at byte 1, unlike the reports given to
    // the Start callback, which begin with data. Failure gives an empty array.
    QByteArray report(std::max(fInputReportLength, 1), '\0');
    const int got = ::ioctl(fHandle, HIDIOCGINPUT(report.size()), report.data());
    return got > 0 ? report.left(got) : QByteArray();
  }

  void Start(TOnData iOnData, TOnError iOnError) override {
    fReader = std::make_unique<TSimpleThread>(
        false, QStringLiteral("HID ReadThread"),
        [this, onData = std::move(iOnData), onError = std::move(iOnError)] { Read(onData, onError); });
  }

  // The first byte of iReport is the report number, 0 for a device that numbers none. A short
  // write counts as a failure too.
  void WriteOutputReport(const QByteArray& iReport) override {
    if (::write(fHandle, iReport.constData(), std::size_t(iReport.size())) != iReport.size())
      throw Exception(FormatText(Translate("Writing to the HID device failed: %s"), {ErrorText(errno)}));
  }

private:
  void Read(const TOnData& iOnData, const TOnError& iOnError) {
    TSimpleThread& self = *TSimpleThread::Current();
    QByteArray buffer(std::max(fInputReportLength, 64), '\0');
    while (!self.Terminated()) {
      pollfd waitFor{fHandle, POLLIN, 0};
      // A timeout or an interrupted wait returns to the loop condition, so a request to end is
      // seen after about 100 ms at most.
      if (::poll(&waitFor, 1, kReadWaitMs) <= 0) continue;
      const ssize_t got = ::read(fHandle, buffer.data(), std::size_t(buffer.size()));
      if (got > 0) {
        iOnData(buffer.left(qsizetype(got)));
      } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        continue;
      } else {
        // Unplugged or broken: told once, then the reports end.
        iOnError(got < 0 ? errno : EIO);
        self.WaitForEvent(0xFFFFFFFF);
      }
    }
  }

  const int fHandle;
  const int fInputReportLength;
  std::unique_ptr<TSimpleThread> fReader;
};

}  // namespace

THidrawController::THidrawController(QString iSysfsRoot, QString iDeviceRoot)
    : fSysfsRoot(std::move(iSysfsRoot)), fDeviceRoot(std::move(iDeviceRoot)) {}

// Walks the descriptor item by item. Size and count stay in force until replaced, so several Input
// or Output items may use the same pair, each adding size times count bits.
std::pair<int, int> THidrawController::ReportLengths(const QByteArray& iDescriptor) {
  int reportSize = 0, reportCount = 0, reportIDs = 0;
  int inputBits = 0, outputBits = 0;
  for (qsizetype at = 0; at < iDescriptor.size();) {
    const std::uint8_t prefix = std::uint8_t(iDescriptor[at]);
    if (prefix == 0xFE) {  // a long item: its data size is the next byte
      at += 3 + (at + 1 < iDescriptor.size() ? std::uint8_t(iDescriptor[at + 1]) : 0);
      continue;
    }
    // The low two bits of the prefix give the data size, where 3 means four bytes. The bytes 0x75
    // 0x08 thus give size 1, value 8 and, with those bits masked off, tag 0x74: Report Size 8.
    const int size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    std::uint32_t value = 0;
    for (int i = 0; i < size && at + 1 + i < iDescriptor.size(); ++i)
      value |= std::uint32_t(std::uint8_t(iDescriptor[at + 1 + i])) << (8 * i);
    switch (prefix & 0xFC) {
      case 0x74:  // Report Size
        reportSize = int(value);
        break;
      case 0x94:  // Report Count
        reportCount = int(value);
        break;
      case 0x84:  // Report ID
        ++reportIDs;
        break;
      case 0x80:  // Input
        // Items before any report ID or after the first one count; from the second ID on they
        // belong to other reports.
        if (reportIDs <= 1) inputBits += reportSize * reportCount;
        break;
      case 0x90:  // Output
        if (reportIDs <= 1) outputBits += reportSize * reportCount;
        break;
      default:
        break;
    }
    at += 1 + size;
  }
  // Bits are rounded up to bytes, plus one for the report ID: 56 bits give 8, 57 give 9. No bits
  // give 0, meaning no such report.
  auto length = [](int iBits) { return iBits > 0 ? 1 + (iBits + 7) / 8 : 0; };
  return {length(inputBits), length(outputBits)};
}

std::vector<THidDeviceInfo> THidrawController::Devices() {
  std::vector<THidDeviceInfo> result;
  const QDir root(fSysfsRoot);
  for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
    THidDeviceInfo device;
    device.Path = QDir(fDeviceRoot).filePath(name);
    bool identified = false;
    for (const QByteArray& line :
         ReadSysfs(root.filePath(name + QStringLiteral("/device/uevent"))).split('\n')) {
      if (line.startsWith("HID_ID=")) {
        const QList<QByteArray> parts = line.mid(7).trimmed().split(':');
        if (parts.size() != 3) continue;
        // The fields are hexadecimal: 0003:00001234:0000ABCD gives vendor 0x1234 and product
        // 0xABCD.
        device.VendorID = std::uint16_t(parts[1].toUInt(nullptr, 16));
        device.ProductID = std::uint16_t(parts[2].toUInt(nullptr, 16));
        identified = true;
      } else if (line.startsWith("HID_UNIQ=")) {
        device.Serial = QString::fromUtf8(line.mid(9).trimmed());
      }
    }
    if (!identified) continue;
    std::tie(device.InputReportLength, device.OutputReportLength) =
        ReportLengths(ReadSysfs(root.filePath(name + QStringLiteral("/device/report_descriptor"))));
    result.push_back(device);
  }
  return result;
}

std::unique_ptr<IHidDevice> THidrawController::CheckOut(const THidDeviceInfo& iDevice) {
  // Non-blocking, so a read that finds no report after all returns EAGAIN instead of holding up
  // the reader's end. The returned device owns the handle.
  const int handle = ::open(QFile::encodeName(iDevice.Path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0)
    throw Exception(FormatText(Translate("Error opening %s: %s"), {iDevice.Path, ErrorText(errno)}));
  return std::make_unique<THidrawDevice>(handle, iDevice.InputReportLength);
}

namespace {

std::mutex gControllerMutex;

std::shared_ptr<IHidController>& InstalledHidController() {
  static std::shared_ptr<IHidController> controller = std::make_shared<THidrawController>();
  return controller;
}

}  // namespace

IHidController& HidController() {
  // The lock covers the lookup only; the reference stays good as long as this controller is
  // installed.
  std::lock_guard lock(gControllerMutex);
  return *InstalledHidController();
}

void SetHidController(std::shared_ptr<IHidController> iController) {
  std::lock_guard lock(gControllerMutex);
  InstalledHidController() = iController ? std::move(iController) : std::make_shared<THidrawController>();
}
