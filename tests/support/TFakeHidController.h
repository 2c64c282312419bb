#pragma once

#include "modules/CoreRemote/IHidController.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <memory>
#include <mutex>

// HID devices in memory: the devices the test lists, each with the input report it answers when
// asked, the output reports written to it and whether it is taken. The test delivers input reports
// and errors on its own thread, as a device's thread would.
class TFakeHidController : public IHidController {
public:
  struct TState {
    QByteArray InputReport;
    QList<QByteArray> Written;
    IHidDevice::TOnData OnData;
    IHidDevice::TOnError OnError;
    bool Taken = false;
  };

  void AddDevice(const THidDeviceInfo& iDevice, const QByteArray& iInputReport = {}) {
    std::lock_guard lock(fMutex);
    fDevices.push_back(iDevice);
    fStates[iDevice.Path].InputReport = iInputReport;
  }
  // An input report's data bytes, to the device's user if it started reading.
  void Deliver(const QString& iPath, const QByteArray& iData) {
    IHidDevice::TOnData onData;
    {
      std::lock_guard lock(fMutex);
      onData = fStates[iPath].OnData;
    }
    if (onData) onData(iData);
  }
  void Fail(const QString& iPath, int iError) {
    IHidDevice::TOnError onError;
    {
      std::lock_guard lock(fMutex);
      onError = fStates[iPath].OnError;
    }
    if (onError) onError(iError);
  }
  QList<QByteArray> Written(const QString& iPath) {
    std::lock_guard lock(fMutex);
    return fStates[iPath].Written;
  }
  bool Taken(const QString& iPath) {
    std::lock_guard lock(fMutex);
    return fStates[iPath].Taken;
  }

  std::vector<THidDeviceInfo> Devices() override {
    std::lock_guard lock(fMutex);
    return fDevices;
  }
  std::unique_ptr<IHidDevice> CheckOut(const THidDeviceInfo& iDevice) override {
    std::lock_guard lock(fMutex);
    fStates[iDevice.Path].Taken = true;
    return std::make_unique<TDevice>(*this, iDevice.Path);
  }

private:
  class TDevice : public IHidDevice {
  public:
    TDevice(TFakeHidController& iOwner, QString iPath) : fOwner(iOwner), fPath(std::move(iPath)) {}
    ~TDevice() override {
      std::lock_guard lock(fOwner.fMutex);
      TState& state = fOwner.fStates[fPath];
      state = {state.InputReport, state.Written, {}, {}, false};
    }
    QByteArray ReadInputReport() override {
      std::lock_guard lock(fOwner.fMutex);
      return fOwner.fStates[fPath].InputReport;
    }
    void Start(TOnData iOnData, TOnError iOnError) override {
      std::lock_guard lock(fOwner.fMutex);
      fOwner.fStates[fPath].OnData = std::move(iOnData);
      fOwner.fStates[fPath].OnError = std::move(iOnError);
    }
    void WriteOutputReport(const QByteArray& iReport) override {
      std::lock_guard lock(fOwner.fMutex);
      fOwner.fStates[fPath].Written.append(iReport);
    }

  private:
    TFakeHidController& fOwner;
    const QString fPath;
  };

  std::mutex fMutex;
  std::vector<THidDeviceInfo> fDevices;
  std::map<QString, TState> fStates;
};
