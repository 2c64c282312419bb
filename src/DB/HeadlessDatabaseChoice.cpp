/*
 * Picks a database connection by name or by elimination and connects it. SelectableDatabases
 * filters the instance's list; ConnectHeadlessDatabase chooses from that result alone, so a
 * disabled or rejected connection is treated like an unknown one, and it raises instead of asking
 * when the choice is not clear.
 */
#include "DB/HeadlessDatabaseChoice.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/TReadGuard.h"


std::vector<Ref<IDBConnection>> SelectableDatabases(const Ref<IInstanceData>& iInstance,
                                                    const std::function<bool(const Ref<IDBConnection>&)>& iAccepts) {
  std::vector<Ref<IDBConnection>> candidates;
  if (const Ref<IDatabaseList> databases = iInstance->GetDatabases()) {
    // The guard keeps the count and the indexes valid during the loop; iAccepts is called while it
    // is held.
    TReadGuard guard(*databases);
    for (int i = 0; i < databases->GetCount(); ++i)
      if (const Ref<IDBConnection> connection = Supports<IDBConnection>(databases->GetItem(i));
          connection && connection->GetEnabled() && iAccepts(connection))
        candidates.push_back(connection);
  }
  return candidates;
}

Ref<IDBConnection> ConnectHeadlessDatabase(const Ref<IInstanceData>& iInstance, const Ref<IStrings>& iParameters,
                                           TDBOption iLoginOption,
                                           const std::function<bool(const Ref<IDBConnection>&)>& iAccepts) {
  const std::vector<Ref<IDBConnection>> candidates = SelectableDatabases(iInstance, iAccepts);
  // A null list, no argument, or a first argument of only white space all mean that no name was
  // given.
  const QString name = iParameters && iParameters->GetCount() > 0 ? iParameters->GetItem(0).trimmed() : QString();
  Ref<IDBConnection> chosen;
  if (!name.isEmpty()) {
    // The comparison is exact and case-sensitive; among several matches the last one wins.
    for (const Ref<IDBConnection>& connection : candidates)
      if (connection->GetCaption() == name || connection->GetUniqueID() == name) chosen = connection;
    if (!chosen) throw Exception(FormatText(Translate("No database \"%s\" to connect to"), {name}));
  } else {
    std::vector<Ref<IDBConnection>> withoutLogin;
    for (const Ref<IDBConnection>& connection : candidates)
      if (!connection->GetOptions().Contains(iLoginOption)) withoutLogin.push_back(connection);
    // With none left, or with two or more, an exception tells the reason; only a single remaining
    // connection is taken.
    if (withoutLogin.size() != 1)
      throw Exception(withoutLogin.empty()
                          ? Translate("No database to connect to: none is configured that needs no login")
                          : Translate("Several databases could be connected: name one on the command line"));
    chosen = withoutLogin.front();
  }
  chosen->SetActiveSync();
  return chosen;
}
