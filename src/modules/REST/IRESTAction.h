#pragma once

#include "Playlist/IAction.h"

// An action that talks to another instance's REST remote (host, port, HTTPS, path, and a user
// with password or a token).
class IRESTAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{32416ABE-A7B6-4A13-95FC-E2DFDBD6B03D}"_guid;
};

// Sends its text command to the REST remote.
class IRESTExecuteCommandAction : public virtual IRESTAction {
public:
  static constexpr TGUID IID = "{72CF5262-D1D9-4CF2-B546-ABD7837393A6}"_guid;
};
