#pragma once

// Adapters between the script forms of the data interfaces and their C++ methods, where a script
// passes one of the engine's own objects (a TStrings or TStream) that the C++ side takes as the
// program's string list or a device.

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class ISXMLNode;
class ISXMLDocument;
class IPersistentObject;

void ScriptXMLNodeGetAttributes(ISXMLNode& iSelf, const Ref<IInterface>& iResultList);
void ScriptXMLDocumentLoadFromStream(ISXMLDocument& iSelf, const Ref<IInterface>& iStream);
void ScriptXMLDocumentSaveToStream(ISXMLDocument& iSelf, const Ref<IInterface>& iStream, bool iIndent);
void ScriptPersistentObjectGetNames(IPersistentObject& iSelf, const Ref<IInterface>& oNames);
