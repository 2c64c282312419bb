#pragma once

#include "modules/Audio/IBassMixer.h"
#include "Classes/Objects/TUpdateObject.h"

#include <vector>

// The wrapper of a mixer channel: its format, read once, and the sources playing into it now.
class TBassMixer : public TUpdateObject, public virtual IBassMixer {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassMixer(const Ref<IInstanceData>& iInstance, TAudioHandle iChannel, int iRegionCount);
  ~TBassMixer() override;

  TAudioHandle GetChannel() override { return fChannel; }
  int GetChannelCount() override { return static_cast<int>(fInfo.Channels); }
  int GetSamplerate() override { return static_cast<int>(fInfo.Frequency); }
  int GetRegionCount() override { return fRegionCount; }
  void SourceAdded(TAudioHandle iHandle) override;
  void SourceRemoved(TAudioHandle iHandle) override;

protected:
  // The source count went from 0 to 1, and back to 0.
  virtual void DoMixerActive();
  virtual void DoMixerInactive();
  bool HasActiveSources() const { return !fActiveSources.empty(); }

  const TAudioHandle fChannel;

private:
  const int fRegionCount;
  TAudioChannelInfo fInfo;
  std::vector<TAudioHandle> fActiveSources;
};

// A mixer whose channel plays into a parent mixer: while it is active it counts as one source of
// the parent.
class TBassMixerWithParent : public TBassMixer {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassMixerWithParent(const Ref<IInstanceData>& iInstance, const Ref<IBassMixer>& iParentMixer,
                       TAudioHandle iChannel, int iRegionCount);
  ~TBassMixerWithParent() override;

protected:
  void DoMixerActive() override;
  void DoMixerInactive() override;

private:
  Ref<IBassMixer> fParentMixer;
};

// A second wrapper of a parent's own channel with a source count of its own, holding a locker
// (typically the device acquisition) for its whole life.
class TBassSlaveMixer : public TBassMixerWithParent {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassSlaveMixer(const Ref<IInstanceData>& iInstance, const Ref<IBassMixer>& iParentMixer,
                  Ref<IInterface> iLocker);
  ~TBassSlaveMixer() override;

private:
  Ref<IInterface> fLocker;
};
