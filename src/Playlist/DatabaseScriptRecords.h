#pragma once

// How the database records that the shared types unit declares cross between scripts and C++.

#include "Classes/Instance/IDatabase.h"
#include "platform/script/ScriptMarshal.h"

#include <tuple>

template <>
struct TScriptRecordFields<TDatabaseSearchOptions> {
  static constexpr auto kFields =
      std::make_tuple(&TDatabaseSearchOptions::Term, &TDatabaseSearchOptions::Fields, &TDatabaseSearchOptions::Limit);
};
