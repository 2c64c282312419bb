#pragma once

#include "Classes/Instance/IDatabase.h"

// An SQL database reached with the settings "Protocol", "Host", "Database", "User" and "Password";
// its settings page is the same for every kind.
class IConfigurableSQLDatabase : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{0E6A2D3C-58B4-4F7A-9C21-3A7D94E5B1F8}"_guid;
};
