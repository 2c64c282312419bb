#pragma once

#include "Classes/Config/IConfigObject.h"

// A configured source of text commands (a device, a network peer, an HTTP server). Remote classes
// register in the factory under this GUID and the remote controller's list creates them from the
// configuration category "remote". Other code reaches a remote through the further interfaces its
// class implements.
class IRemote : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{DB9EEC57-0991-49FF-9D7B-2B2E49379E60}"_guid;
};
