#pragma once

#include "Playlist/IRemoteAction.h"

// The actions of category "DHD": each addresses the RemoteID-th DHD remote.
class IDHDAction : public virtual IRemoteAction {
public:
  static constexpr TGUID IID = "{F9CED317-14F1-4361-B73C-4384D38B9E90}"_guid;
};

// An action on one console channel: "Fader" (fixed fader from 1) or, when it is 0, "FaderChannel".
class IDHDChannelValueAction : public virtual IDHDAction {
public:
  static constexpr TGUID IID = "{DE0BFB57-83B2-4BE9-A8A7-A396B2138C28}"_guid;

  virtual bool GetValue() = 0;
  virtual void SetValue(bool iValue) = 0;
};

class IDHDSetPFLAction : public virtual IDHDChannelValueAction {
public:
  static constexpr TGUID IID = "{0F0DD893-39F4-41ED-824B-60ABC1E4D99D}"_guid;

  virtual bool GetAutoMute() = 0;
  virtual void SetAutoMute(bool iValue) = 0;
};

class IDHDSetFaderOnAction : public virtual IDHDChannelValueAction {
public:
  static constexpr TGUID IID = "{415AA592-8105-480D-BDA9-326753B82290}"_guid;
};

class IDHDSetAllPFLOffAction : public virtual IDHDAction {
public:
  static constexpr TGUID IID = "{2AE2C07D-DD35-4099-9C5D-0A82991A70A9}"_guid;
};

class IDHDSetLogicAction : public virtual IDHDAction {
public:
  static constexpr TGUID IID = "{D33B1709-E7E7-4058-B4C2-449934B99C1C}"_guid;

  virtual int GetAddress() = 0;
  virtual void SetAddress(int iValue) = 0;
  virtual bool GetValue() = 0;
  virtual void SetValue(bool iValue) = 0;
};
