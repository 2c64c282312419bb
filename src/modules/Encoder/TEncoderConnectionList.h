#pragma once

#include "modules/Encoder/IEncoderConnectionList.h"
#include "Classes/Config/TConfigObjectList.h"

// The encoder's connections (XML "EncoderConnections", sections "Connection%d"). The encoder makes
// the list share its lock, and the connections share the list's. A connection that joins an active
// list is tapped on the list's master mixer at once; a passive list (a copy for editing) taps none.
class TEncoderConnectionList : public TConfigObjectList, public virtual IEncoderConnectionList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEncoderConnectionList(const Ref<IInstanceData>& iInstance);

  Ref<IEncoderConnection> GetItem(int iIndex) override;
  Ref<IBassMixer> GetEncoderStream() override;
  void SetEncoderStream(const Ref<IBassMixer>& iValue) override;
  void SetStreamTitle(const QString& iTitle, bool iImmediately) override;
  void ItemStarted(const Ref<IPlaylistItem>& iItem, int iRegion) override;

protected:
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;

private:
  Ref<IBassMixer> fEncoderStream;
};
