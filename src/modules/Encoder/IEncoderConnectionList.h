#pragma once

#include "modules/Encoder/IEncoderConnection.h"
#include "Classes/Config/IConfigObjectList.h"

// The encoder's connections (configuration category "encoder", numbered sections "Connection"
// with a "Type" key naming the connection's class). The list hands each connection the encoder's
// master mixer and passes titles and item starts to all of them, in list order.
class IEncoderConnectionList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{61DA99D4-48CF-4F25-BF6A-8E632F637FD7}"_guid;

  // EListError "List index out of bounds (%d)" for an index outside the list.
  virtual Ref<IEncoderConnection> GetItem(int iIndex) = 0;
  virtual Ref<IBassMixer> GetEncoderStream() = 0;
  virtual void SetEncoderStream(const Ref<IBassMixer>& iValue) = 0;
  virtual void SetStreamTitle(const QString& iTitle, bool iImmediately) = 0;
  virtual void ItemStarted(const Ref<IPlaylistItem>& iItem, int iRegion) = 0;
};
