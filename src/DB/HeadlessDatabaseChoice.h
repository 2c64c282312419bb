#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Instance/IDBConnection.h"

#include <functional>
#include <vector>

class IInstanceData;
class IStrings;

// The instance's enabled connections that iAccepts, in the list's order: the databases a front end
// may choose from.
std::vector<Ref<IDBConnection>> SelectableDatabases(const Ref<IInstanceData>& iInstance,
                                                    const std::function<bool(const Ref<IDBConnection>&)>& iAccepts);

// The database that a front end without a window works on: among the instance's enabled
// connections that iAccepts, the one the first front-end argument names (its caption or unique ID),
// or else the only one that does not need a login for this front end (iLoginOption). Connected on
// the calling thread. Raises with the reason when there is none or it cannot connect.
Ref<IDBConnection> ConnectHeadlessDatabase(const Ref<IInstanceData>& iInstance, const Ref<IStrings>& iParameters,
                                           TDBOption iLoginOption,
                                           const std::function<bool(const Ref<IDBConnection>&)>& iAccepts);
