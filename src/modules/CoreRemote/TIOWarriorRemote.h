#pragma once

#include "modules/CoreRemote/IHidController.h"
#include "modules/CoreRemote/IIOWarriorRemote.h"

#include "Classes/Instance/TBaseRemote.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

// "IOWarrior": the IO-Warrior board whose serial number is Serial (an empty one matches only a
// board without one). A pin pulled low ("on") posts its "On%d" command, a pin going high its
// "Off%d" command, in pin order, from the device's report thread. With FetchState the levels read
// at opening run nothing; without it every pin starts high. Scripts drive pins with SetPort; pins
// with a command stay high in every report written, so they remain inputs. Without the board,
// SetPort is refused with "IOWarrior device not found." and changes nothing.
class TIOWarriorRemote : public TBaseRemote, public virtual IIOWarriorRemote {
public:
  static constexpr int kPinCount = 56;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TIOWarriorRemote(const Ref<IInstanceData>& iInstance);
  ~TIOWarriorRemote() override;

  bool GetPort(std::int32_t iPort) override;
  void SetPort(std::int32_t iPort, bool iValue) override;
  QString GetSerial() override;
  void SetSerial(const QString& iValue) override;
  Ref<IStrings> GetPortOn() override { return fPortOn; }
  Ref<IStrings> GetPortOff() override { return fPortOff; }

protected:
  void DoActivate() override;
  void DoDeactivate() override;
  QString DoGetCaption() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  void DataReceived(const QByteArray& iData);
  void DataError(int iError);
  static void CheckPin(std::int32_t iPort);

  QString fSerial;
  bool fFetchState = true;
  const Ref<IStrings> fPortOn;
  const Ref<IStrings> fPortOff;

  // The board and what its reports need; fLevels and fDevice under fLevelsMutex (the report thread
  // and script threads meet there).
  std::mutex fLevelsMutex;
  std::unique_ptr<IHidDevice> fDevice;
  int fOutputReportLength = 0;
  std::array<std::uint8_t, 7> fLevels{};  // 1 = high
  std::vector<std::uint8_t> fInputMask;   // a set bit: the pin has a command
  // The commands as the board was taken, by pin: on, off.
  std::vector<std::array<QString, 2>> fCommands;
};
