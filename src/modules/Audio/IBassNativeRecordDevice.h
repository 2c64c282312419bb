#pragma once

#include "modules/Audio/BassTypes.h"
#include "Classes/Objects/IUpdateObject.h"

// The settings of one input of the sound system (an ALSA capture PCM, "BASS:%d" from 0), as the
// configuration pages edit them (configuration category "bass", section "Record Device %d").
// Setters only store: an open input keeps its format until it is opened again.
class IBassNativeRecordDevice : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{4B7E2D90-1A6C-4F38-9E25-C83D61F0A7B4}"_guid;

  virtual QString GetDeviceName() = 0;
  virtual int GetSampleRate() = 0;
  virtual void SetSampleRate(int iValue) = 0;
  virtual int GetChannels() = 0;
  virtual void SetChannels(int iValue) = 0;
  virtual TBassNativeRecordDeviceOptions GetOptions() = 0;
  virtual void SetOptions(const TBassNativeRecordDeviceOptions& iValue) = 0;
};
