#pragma once

#include "Classes/Remotes/ITCPRemote.h"

// The TCP remote control client: connects to a server and runs the lines it receives.
class ITCPClientRemote : public virtual ITCPRemote {
public:
  static constexpr TGUID IID = "{A08E03C1-687C-4CD3-9B79-9D543E4B873F}"_guid;
};
