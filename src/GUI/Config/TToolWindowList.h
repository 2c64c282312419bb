#pragma once

#include "GUI/Config/IToolWindow.h"

#include "Classes/Config/TConfigObjectList.h"

// The user's tool windows: one section "ScreenObject<n>" of category "screenobjects" per window,
// its "Type" the window's class ID. The classes it may hold are the factory's classes under
// IToolWindow.
class TToolWindowList : public TConfigObjectList, public virtual IToolWindowList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TConfigObjectList::TConfigObjectList;

protected:
  std::vector<Ref<IFactoryClass>> GetItemClasses() override;
};
