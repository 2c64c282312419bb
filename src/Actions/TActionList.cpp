/*
 * Runs actions in list order, either on the calling thread or in the background. A background run
 * clones the list and hands the clone to a TActionRunner, whose Run comes back to Execute. Execute
 * turns a failing action into a log entry and a change of mode instead of passing the error to its
 * caller. The two class name hooks serve loading and decide which action class a stored element
 * stands for.
 */
#include "Actions/TActionList.h"

#include "Actions/TActionRunner.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"

#include <QStringList>

const TInstanceObjectClass& TActionList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TActionList, TSerializableList>(
      QStringLiteral("TActionList"), {PersistentXMLNodeNameAttribute(QStringLiteral("ActionList")),
                                      SerializableListGUIDsAttribute(IActionList::IID, IAction::IID)});
  return info;
}

TActionList::TActionList(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance) {}

Ref<IAction> TActionList::GetItem(int iIndex) {
  return Supports<IAction>(GetListItem(iIndex));
}

QString TActionList::GetCaptions() {
  TReadGuard guard(*this);
  QStringList captions;
  for (int i = 0, count = GetCount(); i < count; ++i) captions.append(GetItem(i)->GetCaption());
  return captions.join(QStringLiteral(", "));
}

void TActionList::Execute(int iPlaylist, int iTimeOffset) {
  // The lock is held until the last action has returned, so the count read once and the indexes
  // stay valid throughout the loop.
  TReadGuard guard(*this);
  // After a failure only the emergency actions run; while nothing failed, only the others.
  bool failed = false;
  for (int i = 0, count = GetCount(); i < count; ++i) {
    const Ref<IAction> action = GetItem(i);
    // With the list A, E1, B, E2, where E1 and E2 are emergency actions, a failure of B means that
    // A and B have run, E1 was passed over and is not revisited, and E2 runs.
    if (static_cast<bool>(Supports<IEmergencyAction>(action)) != failed) continue;
    try {
      action->Execute(iPlaylist, iTimeOffset);
    } catch (const Exception& error) {
      Instance()->GetLogger()->SystemLog(
          lcError, FormatText(Translate("Error executing action %s: %s"), {action->GetCaption(), error.Message()}),
          false);
      SaveExceptionBugReport(Instance(), error);
      // This is not reset during the run, so an emergency action that fails is logged too and the
      // emergency actions after it still get their turn.
      failed = true;
    }
  }
}

void TActionList::ExecuteAsync(int iDefaultPlaylist, int iTimeOffset) {
  TReadGuard guard(*this);
  if (GetCount() == 0) return;
  // The run works on a copy, so that later edits of the list do not reach it.
  const Ref<IActionList> copy = Supports<IActionList>(CloneList());
  Instance()->ExecuteAsync(MakeRef<TActionRunner>(Instance(), copy, iDefaultPlaylist, iTimeOffset));
}

QString TActionList::GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) {
  const QString name = iItemNode->GetNodeName();
  return name == QStringLiteral("Action") ? iItemNode->GetAttribute(QStringLiteral("Class")) : name;
}

void TActionList::TranslateClassName(QString& ioClassName) {
  // The base class translates first, so the comparison below sees its result and not the stored
  // name.
  TSerializableList::TranslateClassName(ioClassName);
  static const QStringList kEncoderInputActions = {
      QStringLiteral("EncoderLiveFeedDisable"), QStringLiteral("EncoderLiveFeedEnable"),
      QStringLiteral("EncoderMicInputEnable"),  QStringLiteral("EncoderMicInputDisable"),
      QStringLiteral("EncoderLineInputEnable"), QStringLiteral("EncoderLineInputDisable")};
  if (kEncoderInputActions.contains(ioClassName)) ioClassName = QStringLiteral("EncoderSwitchInput");
}
