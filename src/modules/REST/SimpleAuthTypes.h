#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <cstdint>

// How a request may prove its identity.
#define TREVALON_TAuthType(V) \
  V(atToken, "Bearer token")  \
  V(atBasic, "User name and password")
TREVALON_ENUM(TAuthType, "at", TREVALON_TAuthType)
using TAuthTypes = TEnumSet<TAuthType>;

// The identity of an authenticated request.
struct TAuthInfo {
  // The user's row in the user store.
  std::uint32_t UserID = 0;
  QString UserName;
  // The service's permission text for this user (for the REST remote: comma-separated plug-in
  // class IDs).
  QString Permissions;
};
