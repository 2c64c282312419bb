#pragma once

#include "Classes/Instance/IRemote.h"

// The REST remote: HTTP clients control the running instance through the REST plug-ins.
class IRESTRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{4FDB1643-ABB6-40DA-A46B-C57EC801FB43}"_guid;
};
