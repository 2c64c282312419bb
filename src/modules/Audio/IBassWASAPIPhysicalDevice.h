#pragma once

#include "Classes/Formats/TEnumSet.h"
#include "Classes/Objects/IUpdateObject.h"

// How an endpoint is opened. Shared: in the endpoint's own format, mixed with other programs by the
// sound server. Exclusive: in the configured format (a PulseAudio endpoint is then still shared by
// its server, which converts; a card's "hw:" endpoint is the card alone).
#define TREVALON_TWASAPIMode(V) V(wmShared, "Shared") V(wmExclusive, "Exclusive")
TREVALON_ENUM(TWASAPIMode, "wm", TREVALON_TWASAPIMode)

// Kept for the stored configurations; the servers' streams always run on their own events.
#define TREVALON_TWASAPIOption(V) V(woEventDrivenBuffering, "Use event-driven buffering")
TREVALON_ENUM(TWASAPIOption, "wo", TREVALON_TWASAPIOption)
using TWASAPIOptions = TEnumSet<TWASAPIOption>;

// One endpoint of a sound server (a PulseAudio sink or source, a card's ALSA "hw:" device) with
// its settings (configuration category "bass", its own section). Mode, sample rate and channels
// take effect at the next start of the program; buffer size and update period when it is opened
// next.
class IBassWASAPIPhysicalDevice : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{C9D3B04E-6A71-4F2C-8B39-0E5D7A1C6F92}"_guid;

  virtual int GetDeviceIndex() = 0;
  virtual QString GetDeviceName() = 0;
  virtual QString GetDeviceID() = 0;
  virtual bool GetIsDefault() = 0;
  virtual int GetSharedSampleRate() = 0;
  virtual int GetSharedChannels() = 0;
  virtual QString GetConfigSectionName() = 0;
  // "%s, Mode=%s, SampleRate=%d, Channels=%d, BufferSize=%d, Options=%s".
  virtual QString GetSummary() = 0;
  virtual TWASAPIMode GetMode() = 0;
  virtual void SetMode(TWASAPIMode iValue) = 0;
  virtual int GetSampleRate() = 0;
  virtual void SetSampleRate(int iValue) = 0;
  virtual int GetChannels() = 0;
  virtual void SetChannels(int iValue) = 0;
  virtual int GetBufferSize() = 0;
  virtual void SetBufferSize(int iValue) = 0;
  virtual int GetUpdatePeriod() = 0;
  virtual void SetUpdatePeriod(int iValue) = 0;
  virtual TWASAPIOptions GetOptions() = 0;
  virtual void SetOptions(const TWASAPIOptions& iValue) = 0;
};

// The direction of an endpoint.
class IBassWASAPIPhysicalPlaybackDevice : public virtual IBassWASAPIPhysicalDevice {
public:
  static constexpr TGUID IID = "{4E0A7C92-1B5D-48F6-A3E8-D27C69B0154F}"_guid;
};

class IBassWASAPIPhysicalRecordDevice : public virtual IBassWASAPIPhysicalDevice {
public:
  static constexpr TGUID IID = "{8B51E6D3-0F94-4A27-9C6B-3A18E2D7F045}"_guid;
};
