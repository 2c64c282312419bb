#pragma once

#include "DB/IDBLiteModule.h"
#include "Classes/Instance/TModule.h"

// The local-database module (class ID "DBLite", interface IDBLiteModule): the single-file library
// connection ("TrevalonDBLite", priority 99) for the database list, the kinds of hour template item
// and the transition rule, registered in the factory for the lists that read them, the action that
// generates the coming hours ("DatabaseGeneratePlaylists") with its dialog, the "db" front end
// (priority 99), the database window on a library, which the playout window opens through
// IDatabaseWindowAdapter, that window's pre-listening device "TrevalonDB" under "PFL", the
// library's tabs of the item properties dialog ("Scheduling" and "History"), the configuration
// dialogs of the single-file library, of database permissions and of import settings, and the
// library's script API (TDBLiteScriptPlugin).
class TDBLiteModule : public TModule, public virtual IDBLiteModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  void Initialize() override;
};
