#pragma once

#include "Classes/Instance/IModule.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateObject.h"

// Base of the feature modules. A module's class attributes declare what it contributes:
// ProvidesClassAttribute entries are registered in the factory by Initialize, in declaration
// order; ProvidesMainWindowAttribute entries are read only when the front end is chosen.
// A module whose windows live in a GUI library is declared there as a subclass of its headless
// half (which its tests use alone): Initialize registers the classes of every module class from
// the headless half down to the subclass, so the subclass declares only its windows.
class TModule : public TUpdateObject, public IModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TModule(const Ref<IInstanceData>& iInstance);

  // The base gives a new empty list.
  Ref<IStrings> GetCommandList() override;
  // Registers the declared classes; overrides set up their services and call it.
  void Initialize() override;
  // Overrides stop their services and call it.
  void Finalize() override {}
  bool IsHidden() override { return false; }

protected:
  void AddClasses();
};
