#pragma once

#include "modules/WMClient/IWMClientRemote.h"
#include "modules/WMClient/TWindowMessageLink.h"

#include "Classes/Instance/TBaseRemote.h"

#include <atomic>
#include <cstdint>

// "WMClient": on activation registers the "RegisterMessage" and "SetOutputMessage" names, finds
// the server window by its title and posts it the register message with its own window and 1024;
// the server's messages 1024 (input, value) post the command of the entry "<input>_<value>". On
// deactivation it posts the unregister message with its own window and 0. Window messages are
// those of the X display (TWindowMessageLink).
// Stored: "WindowName", "RegisterMessage", "UnregisterMessage", "SetOutputMessage", and one key
// "Input<input>_<value>" per command.
class TWMClientRemote : public TBaseRemote, public virtual IWMClientRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // The message number of the server's input events and the second parameter of the register
  // message.
  static constexpr std::uint32_t kInputMessage = 1024;

  explicit TWMClientRemote(const Ref<IInstanceData>& iInstance);
  ~TWMClientRemote() override;

  void SetOutput(int iNumber, int iValue) override;
  QString GetWindowName() override { return ReadLocked(fWindowName); }
  void SetWindowName(const QString& iValue) override { SetField(fWindowName, kRestartChanged, iValue); }
  QString GetRegisterMessage() override { return ReadLocked(fRegisterMessage); }
  void SetRegisterMessage(const QString& iValue) override {
    SetField(fRegisterMessage, kRestartChanged, iValue);
  }
  QString GetUnregisterMessage() override { return ReadLocked(fUnregisterMessage); }
  void SetUnregisterMessage(const QString& iValue) override {
    SetField(fUnregisterMessage, kRestartChanged, iValue);
  }
  QString GetSetOutputMessage() override { return ReadLocked(fSetOutputMessage); }
  void SetSetOutputMessage(const QString& iValue) override {
    SetField(fSetOutputMessage, kRestartChanged, iValue);
  }
  Ref<IStrings> GetMessages() override { return fMessages; }

protected:
  QString DoGetCaption() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DoDeactivate() override;

private:
  // [link's reading thread]
  void OnMessage(std::uint32_t iMessage, std::int32_t iFirst, std::int32_t iSecond);

  TWindowMessageLink fLink;
  std::uint32_t fHandle = 0;
  // Found at the first activation and kept: outputs may be set while inactive.
  std::atomic<std::uint32_t> fServerHandle{0};
  std::uint32_t fWMRegister = 0;
  std::atomic<std::uint32_t> fWMSetOutput{0};
  Ref<IStrings> fMessages;
  QString fWindowName;
  QString fRegisterMessage;
  QString fUnregisterMessage;
  QString fSetOutputMessage;
};
