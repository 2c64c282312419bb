/*
 * Provides an encoder connection without a transport: it records starts, stops, titles and started
 * regions in public fields for a test to read. Through its public methods a test can also set the
 * state and the listener count and read the signal, work that a real transport or server would
 * prompt.
 */
#pragma once

#include "modules/Encoder/TBaseBassEncEncoderConnection.h"

#include <vector>

// A connection whose transport only counts its starts and stops, and that lets a test hear its
// signal.
class TTestEncoderConnection : public TBaseBassEncEncoderConnection {
public:
  // The class ID is what AddTestConnection writes as "Type" in the settings, so the two texts must
  // stay the same.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestEncoderConnection, TBaseBassEncEncoderConnection>(
        QStringLiteral("TTestEncoderConnection"),
        {ClassIDAttribute(QStringLiteral("TestConnection")),
         ClassDescriptionAttribute(QStringLiteral("Test connection"))});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TTestEncoderConnection(const Ref<IInstanceData>& iInstance, int iForcedChannelCount = 2)
      : TBaseBassEncEncoderConnection(iInstance) {
    // Assigned in the body because a base class member cannot stand in this class's initializer
    // list.
    fForcedChannelCount = iForcedChannelCount;
  }

  TAudioHandle Downmix() { return ReadLocked(DownmixChannel()); }
  void SetStreamTitle(const QString& iTitle, bool iImmediately) override {
    fTitle = iTitle;
    fTitleImmediately = iImmediately;
  }
  void SetListenerCount(int iValue) { SetListeners(iValue); }
  void ChangeState(TEncoderConnectionState iValue) { SetState(iValue); }
  int fStarts = 0;
  int fStops = 0;
  QString fTitle;
  bool fTitleImmediately = false;
  std::vector<int> fStartedRegions;

protected:
  // Sets no state itself; a test that needs one calls ChangeState.
  void StartConnection() override { ++fStarts; }
  void StopConnection() override { ++fStops; }
  // Keeps the region numbers in the order they came and ignores the item.
  void DoItemStarted(const Ref<IPlaylistItem>&, int iRegion) override { fStartedRegions.push_back(iRegion); }
};
