#pragma once

#include "modules/Axia/IAxiaRemote.h"

#include "Classes/Remotes/TBaseTCPRemote.h"

#include <array>
#include <mutex>

// "AxiaTCPClient": connects to the GPIO text protocol of an Axia Livewire device (port 93 to start
// with), logs in and subscribes to GPO reports after every connect, and posts the command of each
// pin a report marks as changed. Lines go to the device with CR LF, reports come cut at LF.
class TAxiaRemote : public TBaseTCPRemote, public virtual IAxiaRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAxiaRemote(const Ref<IInstanceData>& iInstance);
  ~TAxiaRemote() override;

  // The configuration key of a pin's command: pin name, port and state, "STOP24Low".
  static QString EventKey(int iPort, int iPin, bool iState);

  QString GetEvent(int iPort, int iPin, bool iState) override;
  void SetEvent(int iPort, int iPin, bool iState, const QString& iValue) override;
  using TBaseTCPRemote::SendString;
  void SendString(const QString& iData) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void AfterConnect() override;
  void ProcessInBuffer() override;

private:
  // [port - 1][pin - 1][0 low, 1 high]
  using TEvents = std::array<std::array<std::array<QString, 2>, AXIA_MAX_PIN>, AXIA_MAX_PORT>;

  QString& Event(int iPort, int iPin, bool iState);
  void ProcessLine(const QByteArray& iLine);

  TEvents fEvents;
  // The table the receive thread works with, copied at activation: that thread never takes the
  // remote's lock.
  std::mutex fRunMutex;
  TEvents fRunEvents;
};
