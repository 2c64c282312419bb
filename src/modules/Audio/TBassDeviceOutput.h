#pragma once

#include "modules/Audio/TBassDeviceStream.h"
#include "platform/audio/devices/TAudioFormat.h"

#include <memory>

class TAudioOutput;
class TChannelRenderSource;

// The output of a physical device: a mixer of the device's format played on an endpoint of a back
// end. When the device goes away while it plays, that is logged as "Audio device %s failed: the %s
// device went away" (lcError) and the mixer plays on silently at the pace of the clock (the
// no-audio back end), so that its sources still advance and end; the next opening after Close
// tries the device again.
//
// Each start is logged with the sound system, endpoint, format and buffer the device runs at
// (lcInfo). While it plays, underruns (the device found nothing mixed and played silence) and
// source stalls (a source playing in its mixer had nothing decoded and was silent for a block) are
// counted on the audio threads and logged once a second from the output's queue.
class TBassDeviceOutput : public TBassDeviceStream {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassDeviceOutput(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend, QString iEndpointID,
                    QString iName);
  ~TBassDeviceOutput() override;

  // Opens the device for iFormat with a period of iPeriodMilliseconds and iBufferMilliseconds
  // rendered ahead; raises EBassAudio "<iContext>: <reason>" when it cannot. Returns the format the
  // device runs at. Nothing plays yet. With iMixInCallback the device's callback mixes each period
  // itself and nothing is rendered ahead (TAudioOutputSettings::RenderAhead off): a JACK server
  // that runs missed cycles back to back then gets each one mixed from what the decoders hold,
  // where a ring of a few periods would have run dry.
  TAudioFormat Open(const QString& iContext, const TAudioFormat& iFormat, int iPeriodMilliseconds,
                    int iBufferMilliseconds, bool iMixInCallback = false);
  // Makes the mixer (float, non-stop) at the device's format and plays it; raises EBassAudio
  // "<iContext>: <reason>" and closes the device when that fails. Returns the mixer.
  TAudioHandle Start(const QString& iContext);
  // Stops the output and frees its mixer.
  void Close();
  // No source plays into the mixer (TAudioOutput::SetIdle); the mixer's owner says so. A start
  // waits until the output has mixed its buffer afresh.
  void SetIdle(bool iIdle);

  TAudioHandle MixerChannel() const { return fMixerChannel; }
  // The device went away and the mixer plays on without it.
  bool PlaysWithoutDevice() { return ReadLocked(fWithoutDevice); }
  // Underruns since the device was last opened (0 while closed). Any thread.
  std::int64_t Underruns();
  // Source stalls since the device was last opened (0 while closed). Any thread.
  std::int64_t SourceStalls();

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DeviceGone(TAudioHandle iChannel) override;

private:
  // Plays the mixer on iOutput from now on, its latency the output's.
  void PlayOn(std::unique_ptr<TAudioOutput> iOutput);
  void StopOutput();
  void LogOpened();
  // Logs the underruns since the last check and looks again in a second while the watch of
  // iGeneration is the current one.
  void CheckUnderruns(std::uint64_t iGeneration);
  // The device's status for stations: the runtime data "Underruns <name>" holds its underruns since
  // it was opened (read by templates as R{Underruns <name>}, scripts and the REST remote).
  void PublishUnderruns(std::int64_t iCount);
  // And "Source stalls <name>" its source stalls since then.
  void PublishSourceStalls(std::int64_t iCount);

  std::unique_ptr<TAudioOutput> fOutput;
  // What the output plays: the mixer, counting the stalls of the sources under it.
  Ref<TChannelRenderSource> fRender;
  TAudioFormat fFormat;
  TAudioHandle fMixerChannel = 0;
  bool fWithoutDevice = false;
  bool fIdle = false;
  // A new watch per start: the check of a closed output's watch ends it.
  std::uint64_t fWatchGeneration = 0;
  std::int64_t fLoggedUnderruns = 0;
  std::int64_t fLoggedSourceStalls = 0;
};
