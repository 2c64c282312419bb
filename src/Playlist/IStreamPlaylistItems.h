#pragma once

#include "Playlist/IPlaylistItem.h"

// Items that play what a playback device receives: a network stream at a URL, or the input of a
// record device (a live feed). Setters store a changed value and mark the item changed.

// A network stream. The URL may hold text-template codes (expanded with pioExpandVariables); the
// time-out is the seconds a lost connection is tolerated (-1: none, 0: for ever); the fade-in is in
// whole seconds.
class IStreamPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{9BAA87CB-EE1C-49FB-8007-4C458E5F5D6F}"_guid;

  virtual QString GetURL() = 0;
  virtual void SetURL(const QString& iValue) = 0;
  virtual int GetTimeout() = 0;
  virtual void SetTimeout(int iValue) = 0;
  virtual int GetFadeIn() = 0;
  virtual void SetFadeIn(int iValue) = 0;
};

// A live input: the record device "LiveFeed_Input<n>" of the device configuration, with a delay in
// seconds and a fade-in in whole seconds.
class ILiveFeedPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{94E0C7B5-1A3F-4D62-8C09-B7F15A2E6D31}"_guid;

  virtual int GetRecordDeviceIndex() = 0;
  virtual void SetRecordDeviceIndex(int iValue) = 0;
  virtual TTimeValue GetDelay() = 0;
  virtual void SetDelay(TTimeValue iValue) = 0;
  virtual int GetFadeIn() = 0;
  virtual void SetFadeIn(int iValue) = 0;
};

// The live feed that plays for its entered duration.
class IFiniteLiveFeedPlaylistItem : public virtual ILiveFeedPlaylistItem {
public:
  static constexpr TGUID IID = "{C51B2E86-3D07-4A9F-9E64-0F8A7C1D2B53}"_guid;
};

// The live feed that plays until the player stops it.
class IInfiniteLiveFeedPlaylistItem : public virtual ILiveFeedPlaylistItem {
public:
  static constexpr TGUID IID = "{0D7A4F92-E6B1-4C38-A5F0-2B9E81C63D47}"_guid;
};
