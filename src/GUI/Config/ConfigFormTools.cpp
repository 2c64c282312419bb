/*
 * Picks the configuration dialog for an object by asking each registered adapter for a score, then
 * runs the winner.
 */
#include "GUI/Config/ConfigFormTools.h"

#include "GUI/Config/IConfigForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"

Ref<IConfigFormAdapter> FindConfigFormAdapter(const Ref<IInstanceData>& iInstance,
                                              const Ref<IInterface>& iObject) {
  Ref<IConfigFormAdapter> best;
  int bestScore = 0;
  for (const Ref<IFactoryClass>& factoryClass :
       iInstance->GetFactory()->GetClasses(IConfigFormAdapter::IID)) {
    const Ref<IConfigFormAdapter> adapter = Supports<IConfigFormAdapter>(factoryClass);
    if (!adapter) continue;
    // The strict comparison, starting from 0, rejects a score of 0 and keeps the earlier adapter
    // on a tie: scores 2, 5, 5 choose the second.
    if (const int score = adapter->SupportsObject(iObject); score > bestScore) {
      bestScore = score;
      best = adapter;
    }
  }
  return best;
}

bool ConfigureObjectByAdapter(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                              void* iData) {
  if (!iObject) return true;
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(iInstance, iObject);
  // True here means that nothing had to be configured, not that a dialog was confirmed.
  if (!adapter) return true;
  return adapter->ConfigureObject(iInstance, iObject, iData);
}
