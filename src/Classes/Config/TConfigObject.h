#pragma once

#include "Classes/Config/IConfigObject.h"
#include "Classes/Config/TBaseConfigObject.h"

// A configured object that runs (DoActivate) exactly while it is enabled and active, and restarts
// (DoDeactivate, DoActivate) when the bracket that closes carries change bit 2, as every SetConfig
// does. Hooks run on the thread that switches the object or closes the bracket, under the object's
// lock. A hook that raises leaves the switch as it was and is reported "Error (de-)activating
// object ...".
//
// A base destructor cannot reach a subclass's DoDeactivate: subclasses whose DoActivate starts
// work call StopBeforeDestruction() in their own destructor.
class TConfigObject : public TBaseConfigObject, public virtual IConfigObject {
public:
  static constexpr std::uint32_t kEnabledActiveChanged = 2;
  static constexpr std::uint32_t kRestartChanged = 4;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TConfigObject(const Ref<IInstanceData>& iInstance);
  ~TConfigObject() override;

  bool GetEnabled() override;
  void SetEnabled(bool iValue) override;
  bool GetActive() override;
  void SetActive(bool iValue) override;
  QString GetCaption() override;

protected:
  virtual void DoActivate() {}
  virtual void DoDeactivate() {}
  // The class description unless a subclass names the object better.
  virtual QString DoGetCaption();

  void IncUpdateState() override;
  void StopBeforeDestruction();
  bool Running() const { return fEnabled && fActive; }
  // Marks an object active that started its work by itself (a database connected on the caller's
  // thread), without running DoActivate.
  void MarkActive();

private:
  void SetSwitch(bool& ioSwitch, bool iValue);

  bool fEnabled = true;
  bool fActive = false;
};
