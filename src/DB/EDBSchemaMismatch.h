#pragma once

#include "Classes/Base/Exception.h"

// A library whose schema this program cannot serve: no schema version, or one older or newer than
// its own. Connecting again cannot change that, so a connection that meets it stays disconnected
// until it is reconfigured.
class EDBSchemaMismatch : public EMessage {
public:
  using EMessage::EMessage;
};
