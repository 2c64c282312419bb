#pragma once

#include "modules/CoreRemote/IJoystickRemote.h"

#include "Classes/Instance/TBaseRemote.h"

#include <QString>

#include <memory>

class TSimpleThread;

// "Joystick": pressing button n (1 to 256) posts "Down<n>", releasing it "Up<n>". While running,
// the thread "Joystick PollThread" reads the device's events (waiting at most PollInterval ms at a
// time); the driver's initial events of buttons held at activation post their "Down" at once.
// Activation fails with "No joystick found" without a device, with "Create: %s" when the device of
// JoystickID is gone or cannot be opened.
class TJoystickRemote : public TBaseRemote, public virtual IJoystickRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TJoystickRemote(const Ref<IInstanceData>& iInstance);
  ~TJoystickRemote() override;

  QString GetGUID() override;
  void SetGUID(const QString& iValue) override;
  TCommands GetCommands() override;
  void SetCommands(const TCommands& iValue) override;

protected:
  void DoActivate() override;
  void DoDeactivate() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  void PollThreadExecute(int iHandle, int iInterval, const TCommands& iCommands);

  QString fJoystickID;
  std::int32_t fPollInterval = 10;
  TCommands fCommands;
  std::unique_ptr<TSimpleThread> fPollThread;
};
