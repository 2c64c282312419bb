#pragma once

#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Lists/IBaseList.h"

// A list of audio devices. Every read takes the list's read lock.
class IAudioDeviceList : public virtual IBaseList {
public:
  static constexpr TGUID IID = "{0D618814-D1CE-41BF-B31B-E52145EAC558}"_guid;

  // Index of the first device whose ID equals iID exactly; -1 when none.
  virtual int IndexOfID(const QString& iID) = 0;
  virtual Ref<IAudioDevice> FindByID(const QString& iID) = 0;
  virtual Ref<IAudioDevice> GetAudioDevice(int iIndex) = 0;
  // The same device objects (identity) at every index; false for none.
  virtual bool Equals(const Ref<IAudioDeviceList>& iOther) = 0;
  // Deletes every device of that class (exact), in one update bracket.
  virtual void DeleteByDeviceClass(const QString& iDeviceClass) = 0;
  // The first device ever added that is not the no-audio device (even when it was deleted since),
  // else the no-audio device; may be none.
  virtual Ref<IAudioDevice> GetDefaultDevice() = 0;
  // The last no-audio device added; may be none.
  virtual Ref<IAudioDevice> GetNoAudioDevice() = 0;
};

class IPlaybackDeviceList : public virtual IAudioDeviceList {
public:
  static constexpr TGUID IID = "{4B5E1062-733E-4B4F-BA51-468E4ACCEF06}"_guid;

  virtual Ref<IPlaybackDevice> GetItem(int iIndex) = 0;
};

class IRecordDeviceList : public virtual IAudioDeviceList {
public:
  static constexpr TGUID IID = "{C283585B-E969-4BD2-B350-627DC8F48670}"_guid;

  virtual Ref<IRecordDevice> GetItem(int iIndex) = 0;
};
