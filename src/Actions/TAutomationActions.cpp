/*
 * Declares five automation actions and carries out each one as a single call on a playback
 * control. A run enters through TBaseAction::Execute, which calls the shared DoExecute here; that
 * looks up the control and hands it to the Drive override of the concrete class. The classes hold
 * no state of their own, so they differ only in their registration and in that one call.
 */
#include "Actions/TAutomationActions.h"

#include "Actions/IPlaybackControl.h"

namespace {

// T's parent is fixed to TBaseAutomationAction, so only direct subclasses of it can be declared
// through this helper.
template <class T>
TInstanceObjectClass DeclareAutomationAction(const char* iName, const char* iClassID, const char* iDescription) {
  return TInstanceObjectClass::Declare<T, TBaseAutomationAction>(
      QString::fromLatin1(iName),
      {ClassIDAttribute(QString::fromLatin1(iClassID)), ClassCategoryAttribute(QStringLiteral("Automation")),
       ClassDescriptionAttribute(QString::fromLatin1(iDescription))});
}

}  // namespace

const TInstanceObjectClass& TBaseAutomationAction::ClassInfo() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const auto info =
      TInstanceObjectClass::Declare<TBaseAutomationAction, TBaseAction>(QStringLiteral("TBaseAutomationAction"), {});
  return info;
}

// An invalid playlist throws in GetPlaybackControl, before Drive is called. The temporary
// reference lives to the end of the statement and so holds the control during the call.
void TBaseAutomationAction::DoExecute(int iDefaultPlaylist, int) { Drive(*GetPlaybackControl(iDefaultPlaylist)); }

const TInstanceObjectClass& TAutomationOnAction::ClassInfo() {
  static const auto info =
      DeclareAutomationAction<TAutomationOnAction>("TAutomationOnAction", "AutomationOn", "Enable automation");
  return info;
}

void TAutomationOnAction::Drive(IPlaybackControl& iControl) { iControl.SetAutomation(true); }

const TInstanceObjectClass& TAutomationOffAction::ClassInfo() {
  static const auto info =
      DeclareAutomationAction<TAutomationOffAction>("TAutomationOffAction", "AutomationOff", "Disable automation");
  return info;
}

void TAutomationOffAction::Drive(IPlaybackControl& iControl) { iControl.SetAutomation(false); }

const TInstanceObjectClass& TAutomationPlayAction::ClassInfo() {
  static const auto info = DeclareAutomationAction<TAutomationPlayAction>("TAutomationPlayAction", "AutomationPlay",
                                                                          "Start automation playback");
  return info;
}

void TAutomationPlayAction::Drive(IPlaybackControl& iControl) { iControl.AutomationPlay(); }

const TInstanceObjectClass& TAutomationNextAction::ClassInfo() {
  static const auto info =
      DeclareAutomationAction<TAutomationNextAction>("TAutomationNextAction", "AutomationNext", "Fade to next item");
  return info;
}

void TAutomationNextAction::Drive(IPlaybackControl& iControl) { iControl.AutomationNext(); }

const TInstanceObjectClass& TAutomationStopAction::ClassInfo() {
  static const auto info = DeclareAutomationAction<TAutomationStopAction>("TAutomationStopAction", "AutomationStop",
                                                                          "Stop automation playback");
  return info;
}

void TAutomationStopAction::Drive(IPlaybackControl& iControl) { iControl.AutomationStop(); }
