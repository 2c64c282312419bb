#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

class IDBConnection;

// Gives scripts the library's types and interfaces (units DBTypes and DBInterfaces), the function
// DB, the connection of a configured database, and the procedure CloneDatabase, which copies a
// library into a new database.
class TDBLiteScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The database at iIndex of the instance's list (from 0) as a connection of the system's own
  // library: the list's error for an index outside it, the interface-conversion error for a
  // database of another kind.
  Ref<IDBConnection> DB(int iIndex);
};
