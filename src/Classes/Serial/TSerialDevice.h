#pragma once

#include "Classes/Serial/TSerialSettings.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A serial device on termios: opened exclusively (a second opener gets "in use"), line parameters
// and hardware handshake, blocking writes, and a reader thread "SerialPort <name>" that reports
// how many bytes are waiting. The kernel sizes the driver's buffers, so the configured buffer sizes
// are checked and kept but not applied. Thread-safe.
class TSerialDevice {
public:
  // Called on the reader thread with the number of bytes available.
  using TDataAvailable = std::function<void(int iCount)>;

  TSerialDevice(QString iName, QString iPath, TSerialSettings iSettings, TDataAvailable iOnDataAvailable);
  ~TSerialDevice();
  TSerialDevice(const TSerialDevice&) = delete;
  TSerialDevice& operator=(const TSerialDevice&) = delete;

  // Whether the device node exists and, for a built-in UART (ttyS), the kernel found the chip.
  static bool Exists(const QString& iPath);

  const QString& Path() const { return fPath; }
  bool IsOpen();
  // Raises ESerialPortError with the system's reason.
  void Open();
  // Stops the reader thread (waiting for a report in progress) and closes the device.
  void Close();
  // Set while Close waits for the reader thread; a report in progress gives up waiting for locks.
  bool Stopping() const { return fStopping.load(std::memory_order_acquire); }

  TSerialSettings Settings();
  // Applied at once when open.
  void SetSettings(const TSerialSettings& iSettings);
  void SetDTR(bool iValue);

  // Writes every byte; raises ESerialPortError when the port is closed, fails or stays blocked.
  void Write(const QByteArray& iBytes);
  // At most iCount of the waiting bytes; empty when closed.
  QByteArray Read(int iCount);

private:
  void ApplySettings();
  void ApplyDTR();
  void WaitForDSR();
  void ReaderLoop(int iFd, int iWakeFd);
  void CloseLocked();

  const QString fName;
  const QString fPath;
  const TDataAvailable fOnDataAvailable;
  std::mutex fMutex;
  TSerialSettings fSettings;
  bool fDTR = false;
  int fFd = -1;
  int fWakeFd = -1;
  std::thread fReader;
  std::atomic<bool> fStopping{false};
};
