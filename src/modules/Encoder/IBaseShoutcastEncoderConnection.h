#pragma once

#include "modules/Encoder/IBassEncEncoderConnection.h"
#include "Classes/Formats/TrevalonTypes.h"

// A source connection to a streaming server (Shoutcast or Icecast): it keeps its server connection
// by itself, counts the server's listeners and sends the titles of the items it hears start.
class IBaseShoutcastEncoderConnection : public virtual IBassEncEncoderConnection {
public:
  static constexpr TGUID IID = "{BBF70F7E-308E-4480-ADA8-3F9EF34382DA}"_guid;

  // The item types whose start changes the stream's title.
  virtual TPlaylistItemTypes GetIncludeItemTypes() = 0;
  virtual void SetIncludeItemTypes(const TPlaylistItemTypes& iValue) = 0;
};

// A Shoutcast server's source; a stream ID selects a stream of a version 2 server.
class IShoutcastEncoderConnection : public virtual IBaseShoutcastEncoderConnection {
public:
  static constexpr TGUID IID = "{1CF51524-B20E-41D1-9FC9-E2870E470311}"_guid;
};

// An Icecast server's source on a mount.
class IIcecastEncoderConnection : public virtual IBaseShoutcastEncoderConnection {
public:
  static constexpr TGUID IID = "{6DE960F5-9A89-448C-88CE-47C2A2BDA1F7}"_guid;
};
