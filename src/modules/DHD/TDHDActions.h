#pragma once

#include "modules/DHD/IDHDActions.h"
#include "modules/DHD/IDHDRemote.h"

#include "Classes/Remotes/TBaseRemoteAction.h"

#include <cstdint>

// The base of the DHD actions: the DHD remote they address.
class TBaseDHDAction : public TBaseRemoteAction, public virtual IDHDAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRemoteAction::TBaseRemoteAction;

protected:
  // The RemoteID-th DHD remote; EListError "No such item" when there is none.
  Ref<IDHDRemote> GetDHDRemote() { return FindRemote<IDHDRemote>(); }
};

// An action on one channel with an on/off value. Older stored actions name the fader "Channel".
class TBaseDHDChannelValueAction : public TBaseDHDAction, public virtual IDHDChannelValueAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TBaseDHDChannelValueAction(const Ref<IInstanceData>& iInstance);

  bool GetValue() override { return ReadLocked(fValue); }
  void SetValue(bool iValue) override { SetFieldDefault(fValue, iValue); }

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;

protected:
  // The console word of the channel: Fader - 1 for a fixed fader, else FaderChannel + 4096; raises
  // ERangeError when it does not fit 16 bits.
  std::uint16_t GetChannelAddress();

private:
  std::int32_t fFader = 0;
  std::int32_t fFaderChannel = 0;
  bool fValue = false;
};

// "DHDSetPFL": PFL of the channel on or off, with the console's automatic mute when AutoMute is set.
class TDHDSetPFLAction : public TBaseDHDChannelValueAction, public virtual IDHDSetPFLAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TDHDSetPFLAction(const Ref<IInstanceData>& iInstance);

  bool GetAutoMute() override { return ReadLocked(fAutoMute); }
  void SetAutoMute(bool iValue) override { SetFieldDefault(fAutoMute, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  bool fAutoMute = false;
};

// "DHDSetFaderOn": the channel on or off.
class TDHDSetFaderOnAction : public TBaseDHDChannelValueAction, public virtual IDHDSetFaderOnAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDHDChannelValueAction::TBaseDHDChannelValueAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "DHDSetAllPFLOff": every PFL of the console off.
class TDHDSetAllPFLOffAction : public TBaseDHDAction, public virtual IDHDSetAllPFLOffAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseDHDAction::TBaseDHDAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "DHDSetLogic": a console logic on or off.
class TDHDSetLogicAction : public TBaseDHDAction, public virtual IDHDSetLogicAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TDHDSetLogicAction(const Ref<IInstanceData>& iInstance);

  int GetAddress() override { return ReadLocked(fAddress); }
  void SetAddress(int iValue) override { SetFieldDefault(fAddress, std::int32_t(iValue)); }
  bool GetValue() override { return ReadLocked(fValue); }
  void SetValue(bool iValue) override { SetFieldDefault(fValue, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  std::int32_t fAddress = 0;
  bool fValue = false;
};
