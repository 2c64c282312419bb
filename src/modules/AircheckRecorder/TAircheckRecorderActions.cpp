/*
 * Registers the recorder actions and turns the execution of one of them into a single text command
 * for the instance's remote controller. The base class does the work: it stores the remote ID and
 * builds the command, while the concrete classes add a class ID, a description and their command
 * word. The class descriptions are function-local statics, built on first use and shared from then
 * on.
 */
#include "modules/AircheckRecorder/TAircheckRecorderActions.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

template <class T>
TInstanceObjectClass DeclareAircheckAction(const char* iName, const char* iClassID, const char* iDescription) {
  // The base is given as parent class because the RemoteID field is declared there and not in the
  // single actions.
  return TInstanceObjectClass::Declare<T, TBaseAircheckRecorderAction>(
      QString::fromLatin1(iName),
      {ClassIDAttribute(QString::fromLatin1(iClassID)), ClassCategoryAttribute(QStringLiteral("Aircheck Recorder")),
       ClassDescriptionAttribute(QString::fromLatin1(iDescription))});
}

}  // namespace

const TInstanceObjectClass& TBaseAircheckRecorderAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseAircheckRecorderAction, TBaseAction>(
      QStringLiteral("TBaseAircheckRecorderAction"),
      {PersistentFieldsAttribute({PersistentString(&TBaseAircheckRecorderAction::fRemoteID, QStringLiteral("RemoteID"),
                                                   QStringLiteral("AIRCHECK"))})});
  return info;
}

TBaseAircheckRecorderAction::TBaseAircheckRecorderAction(const Ref<IInstanceData>& iInstance)
    : TBaseAction(iInstance) {
  // Names this class directly: ClassType() would resolve to it here as well, since the derived
  // part of the object does not exist yet.
  ApplyFieldDefaults(ClassInfo());
}

// With the default remote ID the open action sends "AIRCHECK OPEN". Both parameters are ignored,
// and without a remote controller nothing happens.
void TBaseAircheckRecorderAction::DoExecute(int, int) {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->ExecuteCommand(fRemoteID + QLatin1Char(' ') + QLatin1String(Command()));
}

const TInstanceObjectClass& TAircheckRecorderOpenAction::ClassInfo() {
  static const auto info = DeclareAircheckAction<TAircheckRecorderOpenAction>(
      "TAircheckRecorderOpenAction", "AircheckRecorderOpen", "Open output file");
  return info;
}

const TInstanceObjectClass& TAircheckRecorderResumeAction::ClassInfo() {
  static const auto info = DeclareAircheckAction<TAircheckRecorderResumeAction>(
      "TAircheckRecorderResumeAction", "AircheckRecorderResume", "Start/resume recording");
  return info;
}

const TInstanceObjectClass& TAircheckRecorderPauseAction::ClassInfo() {
  static const auto info = DeclareAircheckAction<TAircheckRecorderPauseAction>(
      "TAircheckRecorderPauseAction", "AircheckRecorderPause", "Pause recording");
  return info;
}

const TInstanceObjectClass& TAircheckRecorderCloseAction::ClassInfo() {
  static const auto info = DeclareAircheckAction<TAircheckRecorderCloseAction>(
      "TAircheckRecorderCloseAction", "AircheckRecorderClose", "Close output file");
  return info;
}
