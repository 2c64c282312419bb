#pragma once

#include "modules/MambaNet/IMambaNetRemote.h"
#include "modules/MambaNet/MambaNetLibraryTypes.h"

#include "Classes/Instance/TBaseRemote.h"
#include "Classes/Objects/IMessageDispatcher.h"

#include <array>

// "MambaNet": while running, a node "Trevalon" on the MambaNet network through the node library
// (TCP, UDP or Ethernet) with 16 on/off actuator objects (1024 to 1039). A peer setting actuator i
// posts its On command for any value but 0, its Off command for 0. The library calls back on a
// thread of its own; the callback only posts "MAMBANET_COMMAND" to the remote's queue.
class TMambaNetRemote : public TBaseRemote, public virtual IMambaNetRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMambaNetRemote(const Ref<IInstanceData>& iInstance);
  ~TMambaNetRemote() override;

  TCommunicationMode GetCommunicationMode() override;
  void SetCommunicationMode(TCommunicationMode iValue) override;
  QString GetIP() override;
  void SetIP(const QString& iValue) override;
  int GetPort() override;
  void SetPort(int iValue) override;
  QString GetEthernetDevice() override;
  void SetEthernetDevice(const QString& iValue) override;
  QString GetActuatorCommand(int iIndex, bool iState) override;
  void SetActuatorCommand(int iIndex, bool iState, const QString& iValue) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // Raises "mbn*Open: <library text>" or "mbnInit: <library text>" when the node cannot start.
  void DoActivate() override;
  void DoDeactivate() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // What the library's callback needs, reached through the handler's user data.
  struct TMambaNetCallbackInfo {
    Ref<IMessageDispatcher> Dispatcher;
    TMessageHandle MessageHandle = 0;
  };

  static int SetActuatorData(mbn_handler* iHandler, std::uint16_t iObject, mbn_data iData);
  QString& ActuatorCommand(int iIndex, bool iState);
  void FillNode();

  TCommunicationMode fCommunicationMode = cmTCP;
  QString fIP;
  std::int32_t fPort = 0;
  QString fEthernetDevice;
  // [actuator][0 off, 1 on]
  std::array<std::array<QString, 2>, MAMBANET_ACTUATOR_COUNT> fActuatorCommand;

  TMambaNetCallbackInfo fCallbackInfo;
  mbn_node_info fNodeInfo{};
  std::array<mbn_object, MAMBANET_ACTUATOR_COUNT> fObjects{};
  Pmbn_handler fHandler = nullptr;
};
