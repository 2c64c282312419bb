/*
 * Turns the attributes declared on a module's classes into factory registrations. Initialize calls
 * AddClasses, which walks from the module's actual class up to TModule and then registers in the
 * opposite direction, base first.
 */
#include "Classes/Instance/TModule.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Objects/IFactoryClass.h"

#include <vector>

// Created once and returned by reference; AddClasses compares its address to know where to stop.
const TInstanceObjectClass& TModule::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TModule, TUpdateObject>(QStringLiteral("TModule"), {});
  return info;
}

TModule::TModule(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}

Ref<IStrings> TModule::GetCommandList() {
  return MakeRef<TStringsAdapter>();
}

void TModule::Initialize() {
  AddClasses();
}

void TModule::AddClasses() {
  std::vector<const TInstanceObjectClass*> halves;
  // ClassType is virtual, so this needs the finished object: called from a base constructor it
  // would miss the subclasses. For a subclass G of H, the list becomes G, H and is registered as
  // H, G.
  for (const TInstanceObjectClass* moduleClass = &ClassType(); moduleClass && moduleClass != &ClassInfo();
       moduleClass = moduleClass->Parent())
    halves.push_back(moduleClass);
  const Ref<IFactory> factory = Instance()->GetFactory();
  // The headless half first: a GUI half's windows come after the classes they show.
  for (auto half = halves.rbegin(); half != halves.rend(); ++half)
    for (const TAttribute& attribute : (*half)->Attributes()) {
      if (attribute.Kind == kProvidesFormAttribute) {
        const auto provided = attribute.Value1.value<TProvidedForm>();
        factory->RegisterClass(provided.GUID, provided.CreateAdapter(), provided.Priority);
        continue;
      }
      // Main window attributes are passed over here; TModuleRegistry::FindMainWindowClass reads
      // them.
      if (attribute.Kind != kProvidesClassAttribute) continue;
      const auto provided = attribute.Value1.value<TProvidedClass>();
      factory->RegisterClass(provided.GUID, provided.Class->CreateAdapter(), provided.Priority);
      // Lists find the classes of their items there.
      TListItemClasses::Register(provided.GUID, *provided.Class, provided.Priority);
    }
}
