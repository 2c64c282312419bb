/*
 * Narrows the database an action refers to down to a library connection; Supports gives an empty
 * reference for other types, which becomes an error message here.
 */
#include "DB/TBaseDBAction.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"

const TInstanceObjectClass& TBaseDBAction::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseDBAction, TBaseDatabaseAction>(QStringLiteral("TBaseDBAction"), {});
  return info;
}

Ref<IDBConnection> TBaseDBAction::FindDBConnection() {
  const Ref<IDBConnection> result = Supports<IDBConnection>(FindDatabase());
  if (!result) throw EMessage(Translate("Invalid database type"));
  return result;
}
