#pragma once

// IBaseList.FindItemByGUID as scripts call it. C++ has no query by a GUID known only at run time:
// an item counts when the script's program could query it for the interface of that GUID.

class IInterface;
class TScriptNativeCall;

// Self is the list; the arguments the GUID and the index among the items that support it (from 0).
// Raises EListError "No such item" when there are not that many.
void ScriptBaseListFindItemByGUID(IInterface* iSelf, TScriptNativeCall& iCall);
