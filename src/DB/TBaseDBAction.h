#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TDatabaseActions.h"

class IDBConnection;

// The base of the actions that work on a library database connection, not on any database.
class TBaseDBAction : public TBaseDatabaseAction, public virtual IDBAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseDatabaseAction::TBaseDatabaseAction;

protected:
  // The action's database as FindDatabase finds it; "Invalid database type" when it is no library
  // database connection.
  Ref<IDBConnection> FindDBConnection();
};
