#pragma once

#include "TAudioEngineTest.h"

#include "GUI/Editors/TVTRecorderForm.h"

#include "Playlist/IPlaylistItem.h"

#include <QStringList>

#include <initializer_list>
#include <memory>
#include <utility>

class TRecordingObserver;

// An instance with voice tracking whose players, microphone and monitor are the no-audio devices
// on the test clock; items are files of a real sine whose durations and markers the tests set. The
// window's timers are stopped: the tests run the display and the fader capture themselves.
class TVTRecorderTest : public TAudioEngineTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override;
  TInstanceConfigParts InstanceConfigParts() override { return {icpAudio}; }
  void SetUp() override;
  void TearDown() override;

  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  Ref<IPlaylistItem> Item(const QString& iTitle, double iDuration,
                          std::initializer_list<std::pair<TCuePositionType, double>> iMarkers = {});
  // A recorder for the items (not the single one of CreateVTRecorder), shown offscreen.
  TVTRecorderForm& Open(const Ref<IPlaylistItem>& iItemA, const Ref<IPlaylistItem>& iItemB);
  // Record start, once the microphone has delivered more than the recorder's prebuffer.
  void StartRecording(TVTRecorderForm& ioForm);
  // Delivers the queues and the window's events.
  void Deliver();
  // Plays iMilliseconds on the clock, capturing the faders every 100 ms as the window's timer does.
  void Record(int iMilliseconds);
  // The "VT_VOLUME" messages since the last call, as "A -6.5 REMOTE".
  QStringList VolumeMessages();

  std::unique_ptr<TVTRecorderForm> fForm;
  std::unique_ptr<TRecordingObserver> fVolumes;
};
