/*
 * Starts and stops an object's work from two switches, enabled and active, and restarts it when
 * its settings change. Both setters go through SetSwitch, which compares the running state before
 * and after the change and calls a hook only when it differs. SetConfig arrives through the update
 * bracket instead, where IncUpdateState does the restart.
 */
#include "Classes/Config/TConfigObject.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

void ReportSwitchError(const QString& iCaption, const Exception& iError) {
  ReportConfigError(
      FormatText(Translate("Error (de-)activating object \"%s\": %s"), {iCaption, iError.Message()}));
}

}  // namespace

// Only Enabled is persistent; active is run-time state and is not stored.
const TInstanceObjectClass& TConfigObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TConfigObject, TBaseConfigObject>(
      QStringLiteral("TConfigObject"),
      {PersistentFieldsAttribute({PersistentOnOff(&TConfigObject::fEnabled, "Enabled", true)})});
  return info;
}

TConfigObject::TConfigObject(const Ref<IInstanceData>& iInstance) : TBaseConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TConfigObject::~TConfigObject() {
  StopBeforeDestruction();
}

// May run twice, first from a subclass destructor and then from this class's: clearing fActive
// makes the second call return at once.
void TConfigObject::StopBeforeDestruction() {
  if (!Running()) return;
  MarkDeleting();
  try {
    DoDeactivate();
  } catch (const Exception& error) {
    ReportSwitchError(DoGetCaption(), error);
  }
  fActive = false;
}

bool TConfigObject::GetEnabled() {
  return ReadLocked(fEnabled);
}

void TConfigObject::SetEnabled(bool iValue) {
  SetSwitch(fEnabled, iValue);
}

bool TConfigObject::GetActive() {
  return ReadLocked(fActive);
}

void TConfigObject::SetActive(bool iValue) {
  SetSwitch(fActive, iValue);
}

// With enabled off, switching active on only stores the flag; DoActivate runs later, when enabled
// is switched on too.
void TConfigObject::SetSwitch(bool& ioSwitch, bool iValue) {
  TUpdateGuard guard(*this);
  if (ioSwitch == iValue) return;
  const bool wasRunning = Running();
  ioSwitch = iValue;
  const bool running = Running();
  try {
    if (running && !wasRunning)
      DoActivate();
    else if (wasRunning && !running)
      DoDeactivate();
  } catch (const Exception& error) {
    // Restored before reporting, and no change is announced, since the switch ends where it began.
    ioSwitch = !iValue;
    ReportSwitchError(DoGetCaption(), error);
    return;
  }
  AddChanged(kEnabledActiveChanged);
}

void TConfigObject::MarkActive() {
  TUpdateGuard guard(*this);
  if (fActive) return;
  fActive = true;
  AddChanged(kEnabledActiveChanged);
}

QString TConfigObject::GetCaption() {
  TReadGuard guard(*this);
  return DoGetCaption();
}

QString TConfigObject::DoGetCaption() {
  return GetObjectClassDescription();
}

void TConfigObject::IncUpdateState() {
  TBaseConfigObject::IncUpdateState();
  // Switching alone adds bit 2, and 2 & 4 is 0, so it does not restart the object a second time.
  if (!Running() || (PendingChanges() & kRestartChanged) == 0) return;
  try {
    DoDeactivate();
    DoActivate();
  } catch (const Exception& error) {
    ReportSwitchError(DoGetCaption(), error);
  }
}
