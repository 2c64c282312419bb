#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Serialization/ISerializable.h"

// A small configurable command (play a file, switch automation on, send bytes to a port, ...),
// held and run by action lists. The action classes are registered in the factory under this GUID
// and created by class ID; their implementations live in the actions library.
class IAction : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{9B7C20A6-80BC-43AB-8508-B1F6ED98E38B}"_guid;

  virtual QString GetCaption() = 0;
  // Runs the action now on the calling thread; errors reach the caller. iPlaylist is the playback
  // control index used when the action's own Playlist is -1; iTimeOffset (seconds) is added to its
  // TimeOffset when its texts are expanded.
  virtual void Execute(int iPlaylist, int iTimeOffset) = 0;
  // Runs a copy of the action, taken now, on the instance's asynchronous-execution thread.
  virtual void ExecuteAsync(int iDefaultPlaylist, int iTimeOffset) = 0;
  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString& iValue) = 0;
  virtual int GetTimeOffset() = 0;
  virtual void SetTimeOffset(int iValue) = 0;
  virtual int GetPlaylist() = 0;
  virtual void SetPlaylist(int iValue) = 0;
  virtual TActionOptions GetOptions() = 0;
  virtual void SetOptions(const TActionOptions& iValue) = 0;
  // A deep copy.
  virtual Ref<IAction> CloneAsAction() = 0;
};

// Marks an action that runs in a list only after an earlier action of the same run failed.
class IEmergencyAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{3E1C5A90-7B24-4D6F-8E13-A9C24B7D05F6}"_guid;
};

// Marks the action that does nothing.
class IDummyAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{C7A2E4B1-5D38-4F90-A6E2-1B8D3F7C9A04}"_guid;
};
