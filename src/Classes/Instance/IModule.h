#pragma once

#include "Classes/Objects/IUpdateObject.h"

class IStrings;

// A feature of the system, loaded by the running instance: it registers the classes it provides
// in the instance's factory when initialised and stops its services when finalised.
class IModule : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{9A4C2E17-63B8-4D05-8F1A-E27C5B390D64}"_guid;

  // The text commands the module understands, as templates ("PLAYER %d-%d %s"); a new list.
  virtual Ref<IStrings> GetCommandList() = 0;
  virtual void Initialize() = 0;
  virtual void Finalize() = 0;
  virtual bool IsHidden() = 0;
};

// Marker of modules that do not show up in lists of modules.
class IHiddenModule : public virtual IModule {
public:
  static constexpr TGUID IID = "{2F7D9B30-0C54-4E1A-A6B3-8D15E4F72C09}"_guid;
};

// The loaded modules of an instance, in loading order. Any thread.
class IModuleList : public virtual IInterface {
public:
  static constexpr TGUID IID = "{C4E81F26-5B7A-4390-9D2E-61F0A83B7C15}"_guid;

  virtual void Add(const Ref<IModule>& iModule) = 0;
  virtual int GetCount() = 0;
  // Raises the list's index error outside 0 .. count - 1.
  virtual Ref<IModule> GetItem(int iIndex) = 0;
};
