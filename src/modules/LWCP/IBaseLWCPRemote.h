#pragma once

#include "Classes/Remotes/ITCPRemote.h"

// A remote that speaks LWCP (lines of verb, object and properties) over TCP.
class IBaseLWCPRemote : public virtual ITCPRemote {
public:
  static constexpr TGUID IID = "{C28563AF-FC01-4A22-B558-D1BB770C41B3}"_guid;
};
