#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TrevalonTypes.h"

#include "modules/Audio/TBassStreamMultiplexer.h"
#include "platform/audio/AudioTypes.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class IBassDSPPluginList;
class IFileEncoderSettings;
class IInstanceData;
class IMultiPlaylist;
class IPlaylist;
class TAudioEncoder;

// What a mixdown renders: format and channel mode of the file, the sample rate of the mix, the
// encoder's extra options and the regions whose items sound.
struct TMixdownFormat {
  TEncoderFileFormat FileFormat = effWAV16;
  int Bitrate = 128;
  TEncoderStereoMode StereoMode = esmStereo;
  int SampleRate = 44100;
  QString EncoderOptions;
  TByteSet IncludedRegions = TByteSet().set();
};

// A temporary playlist of the cueable items of iItems, in order (the same item objects), read
// under iItems' lock; oLeftOut gets the summaries of the others.
Ref<IPlaylist> CollectMixdownItems(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems,
                                   QStringList& oLeftOut);
// The time line the playout would give the items: one after the other from 0, containers expanded
// in their place, overlaps from the items' cue data.
Ref<IMultiPlaylist> MixdownTimeline(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems);
// How a mix is made: its rate and channels, the regions whose items sound, the file's format, a
// DSP chain on the mix (none: no processing) and who hears each item start (on the multiplexer's
// message handling).
struct TMixdownSetup {
  int SampleRate = 44100;
  int Channels = 2;
  TByteSet IncludedRegions = TByteSet().set();
  Ref<IFileEncoderSettings> Settings;
  Ref<IBassDSPPluginList> DSPPlugins;
  TBassStreamMultiplexer::TItemStartedEvent OnItemStarted;
};

// One mix of a time line into a file: a decoding float mixer that ends with its sources, the
// stream multiplexer laying the items out on it and the file encoder behind it. The constructor
// starts it all (ioFilename gains the format's extension when it has none) or raises and leaves
// nothing behind; the destructor stops the encoder (the file keeps what was encoded) and frees
// the mix. Pull runs on one thread; Position may be asked from another.
class TMixdownRender {
public:
  TMixdownRender(const Ref<IInstanceData>& iInstance, const Ref<IMultiPlaylist>& iTimeline,
                 const TMixdownSetup& iSetup, QString& ioFilename);
  ~TMixdownRender();
  TMixdownRender(const TMixdownRender&) = delete;
  TMixdownRender& operator=(const TMixdownRender&) = delete;

  // Renders the mix through the encoder until its end (true, the file complete and closed, and every
  // entry's start reported to OnItemStarted) or until iStop is set (false). Raises when the encoder
  // ends before the mix does.
  bool Pull(const std::atomic<bool>& iStop);
  // The time-line position of what was mixed so far, in seconds.
  double Position();

private:
  void Release();
  void WaitUntilEveryStartIsReported();

  QString fFilename;
  const int fSampleRate;
  const int fChannels;
  int fSampleBytes = 2;
  const bool fReportsStarts;
  TAudioHandle fMixer = 0;
  Ref<TBassStreamMultiplexer> fMultiplexer;
  Ref<IBassDSPPluginList> fDSPPlugins;
  std::unique_ptr<TAudioEncoder> fEncoder;
};

// Renders the cueable items of iItems into ioFilename (which gains the format's extension when it
// has none) and returns when the file is complete, on the caller's thread. Items left out are
// logged as warnings; an item that cannot be opened sounds as silence of its length. Raises when
// the mix or the encoder cannot start, or when the encoder ends before the mix does.
void MixdownPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems, QString& ioFilename,
                     const TMixdownFormat& iFormat);
