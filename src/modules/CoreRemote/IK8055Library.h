#pragma once

#include <memory>
#include <mutex>

// The K8055 board library: every call after SetCurrentDevice works on that board, so callers hold
// K8055LibraryLock() around a whole sequence of calls. Failures raise Exception.
class IK8055Library {
public:
  virtual ~IK8055Library() = default;

  // The address when the board at iAddress (0 to 3) was opened; another number when not.
  virtual int OpenDevice(int iAddress) = 0;
  virtual void SetCurrentDevice(int iAddress) = 0;
  // Inputs 1 to 5 in bits 0 to 4, 1 = on.
  virtual int ReadAllDigital() = 0;
  // Outputs 1 to 8.
  virtual void SetDigitalChannel(int iChannel) = 0;
  virtual void ClearDigitalChannel(int iChannel) = 0;
  virtual void ClearAllDigital() = 0;
  virtual void CloseDevice() = 0;
};

// The process-wide library (the boards on hidraw until SetK8055Library replaced it) and the lock
// held around every sequence of calls into it.
IK8055Library& K8055Library();
std::mutex& K8055LibraryLock();
// Replaces the library for the whole process (a fake in tests); null restores the hidraw one.
// Only while no K8055 remote runs.
void SetK8055Library(std::shared_ptr<IK8055Library> iLibrary);
