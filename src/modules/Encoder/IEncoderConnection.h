#pragma once

#include "modules/Encoder/EncoderTypes.h"
#include "Classes/Config/IConfigObject.h"
#include "Classes/Formats/ByteSet.h"

class IBassDSPPluginList;
class IBassMixer;
class IPlaylistItem;

// One output of the streaming encoder (a streaming-server source, the built-in server, an
// aircheck, a local output): it taps the encoder's master mixer, carries the sum of the regions
// it is given, runs its own plug-in chain and leaves the transport to its kind. Any thread; all
// connections share the encoder's lock.
class IEncoderConnection : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{FA54A2F5-EB50-43D1-ABCE-91782E7DD920}"_guid;

  virtual Ref<IBassMixer> GetEncoderStream() = 0;
  // Taps the master mixer (none: the tap goes). The same mixer again changes nothing.
  virtual void SetEncoderStream(const Ref<IBassMixer>& iValue) = 0;
  virtual QString GetCustomCaption() = 0;
  virtual void SetCustomCaption(const QString& iValue) = 0;
  virtual TByteSet GetRegions() = 0;
  virtual void SetRegions(const TByteSet& iValue) = 0;
  virtual Ref<IBassDSPPluginList> GetDSPPlugins() = 0;
  virtual TEncoderConnectionState GetState() = 0;
  virtual int GetListeners() = 0;
  virtual void SetStreamTitle(const QString& iTitle, bool iImmediately) = 0;
  // An item started on air in a region; the connection hears it when it carries the region.
  virtual void ItemStarted(const Ref<IPlaylistItem>& iItem, int iRegion) = 0;
};
