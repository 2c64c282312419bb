#pragma once

#include "modules/MIDI/IMidiRemote.h"

#include "Classes/Instance/TBaseRemote.h"

#include <optional>

class IMidiModule;
class IObservable;

// See IMidiRemote. Observes the MIDI module for its whole life and, while running, holds its device
// acquired; a matching message runs the commands in list order on the remote's queue, which has a
// thread of its own ("MessageThread TMidiRemote"), so that a pause in a command delays this remote
// alone.
// Stored: "Device", the commands as the sub-section "Command" ("Command0_Type"...). The keys
// "Message<n>" (six hexadecimal digits SSDDVV) and "Action<n>" of older settings are read after
// them and never written.
class TMidiRemote : public TBaseRemote, public virtual IMidiRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMidiRemote(const Ref<IInstanceData>& iInstance);
  ~TMidiRemote() override;

  int GetDevice() override { return ReadLocked(fDevice); }
  void SetDevice(int iValue) override { SetField(fDevice, kRestartChanged, iValue); }
  Ref<IMidiCommandList> GetCommands() override { return fCommands; }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DoDeactivate() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  Ref<IMidiModule> fModule;
  Ref<IObservable> fObservedModule;
  Ref<IMidiCommandList> fCommands;
  std::int32_t fDevice = 0;
  // The device activation acquired, until deactivation releases it.
  std::optional<int> fAcquiredDevice;
};

// An entry "Message<n>" of older settings as a command: status bits 16-23, Data1 bits 8-14, Data2
// bits 0-6; bits 15 and 7 give the condition (both "*", 15 ">", 7 "<", neither "=").
struct TLegacyMidiMessage {
  int Status = 0;
  int Data1 = 0;
  int Data2 = 0;
  TDataCondition Condition = dcEquals;
};
TLegacyMidiMessage DecodeLegacyMidiMessage(std::uint32_t iValue);
