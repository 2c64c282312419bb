/*
 * Converts the script engine's string list or stream with the ScriptGlue helpers and passes the
 * result straight to the C++ method. Nothing is kept between calls.
 */
#include "Classes/Scripting/DataScriptGlue.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "platform/script/ScriptGlue.h"

void ScriptXMLNodeGetAttributes(ISXMLNode& iSelf, const Ref<IInterface>& iResultList) {
  iSelf.GetAttributes(ScriptStringListOf(iResultList.Get()));
}

void ScriptXMLDocumentLoadFromStream(ISXMLDocument& iSelf, const Ref<IInterface>& iStream) {
  iSelf.LoadFromStream(ScriptStreamDeviceOf(iStream.Get()));
}

void ScriptXMLDocumentSaveToStream(ISXMLDocument& iSelf, const Ref<IInterface>& iStream, bool iIndent) {
  iSelf.SaveToStream(ScriptStreamDeviceOf(iStream.Get()), iIndent);
}

// The names go into the script's own list through the adapter, so the procedure has no result of
// its own.
void ScriptPersistentObjectGetNames(IPersistentObject& iSelf, const Ref<IInterface>& oNames) {
  iSelf.GetNames(ScriptStringListOf(oNames.Get()));
}
