/*
 * Collects the program's module classes and picks the front end from their attributes. The search
 * works on the copy that Modules returns, so the lock is not held while attributes are read.
 */
#include "Classes/Instance/TModuleRegistry.h"

#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TInstanceObjectClass.h"

void TModuleRegistry::RegisterModule(const TInstanceObjectClass& iModuleClass) {
  std::lock_guard lock(fMutex);
  // Only the address is kept, so the class description must outlive the registry.
  fModules.push_back(&iModuleClass);
}

std::vector<const TInstanceObjectClass*> TModuleRegistry::Modules() const {
  std::lock_guard lock(fMutex);
  return fModules;
}

bool TModuleRegistry::FindMainWindowClass(const QString& iMode, TFrontEnd& oFrontEnd) const {
  bool found = false;
  int bestPriority = -1;
  for (const TInstanceObjectClass* module : Modules())
    for (const TAttribute& attribute : module->Attributes()) {
      if (attribute.Kind != kProvidesMainWindowAttribute) continue;
      const auto provided = attribute.Value1.value<TProvidedMainWindow>();
      // With no mode, priorities 0, 5, 5 select the first 5. When nothing matches, oFrontEnd stays
      // untouched.
      const bool take = iMode.isEmpty() ? provided.Priority > bestPriority : provided.ID == iMode;
      if (!take) continue;
      oFrontEnd = {provided.ID, provided.WindowClass, provided.Priority};
      found = true;
      if (!iMode.isEmpty()) return true;
      bestPriority = provided.Priority;
    }
  return found;
}

TModuleRegistry& ModuleRegistry() {
  static TModuleRegistry registry;
  return registry;
}
