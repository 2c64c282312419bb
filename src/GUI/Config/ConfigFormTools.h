#pragma once

#include "Classes/Base/Ref.h"

class IConfigFormAdapter;
class IInstanceData;
class IInterface;

// The dialog that handles the object best: the factory's dialog classes in their order, the first
// with the highest score above 0 (so equal scores keep the higher priority); none when no class
// scores above 0.
Ref<IConfigFormAdapter> FindConfigFormAdapter(const Ref<IInstanceData>& iInstance,
                                              const Ref<IInterface>& iObject);
// Shows the object's dialog modally; true when confirmed, and also without an object or a dialog
// (nothing to configure counts as success).
bool ConfigureObjectByAdapter(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                              void* iData);
