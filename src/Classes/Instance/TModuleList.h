/*
 * Declares the mutex-guarded, append-only module list.
 */
#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Instance/IModule.h"

#include <mutex>
#include <vector>

class TModuleList : public TInterfacedObject, public IModuleList {
public:
  void Add(const Ref<IModule>& iModule) override;
  int GetCount() override;
  Ref<IModule> GetItem(int iIndex) override;

private:
  std::mutex fMutex;
  /* Holds references, so listed modules live at least as long as the list. */
  std::vector<Ref<IModule>> fItems;
};
