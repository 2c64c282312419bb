/*
 * Implements what the actions share: their stored fields, the running of an action and the way to
 * the playout. Execute wraps the DoExecute of the subclass in an update bracket, while
 * ExecuteAsync goes through an action list. Subclasses call GetPlaybackControl and ExpandTemplate
 * from their DoExecute.
 */
#include "Actions/TBaseAction.h"

#include "Actions/EActionError.h"
#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Actions/TActionList.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

const TInstanceObjectClass& TBaseAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseAction, TSerializableObject>(
      QStringLiteral("TBaseAction"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Action")),
       PersistentXMLNodeNameAttribute(QStringLiteral("Action")),
       PersistentFieldsAttribute({
           PersistentString(&TBaseAction::fTitle, QStringLiteral("Title")),
           PersistentInteger(&TBaseAction::fTimeOffset, QStringLiteral("TimeOffset")),
           PersistentInteger(&TBaseAction::fPlaylist, QStringLiteral("Playlist"), -1),
           PersistentEnumSet(&TBaseAction::fOptions, QStringLiteral("Options"), QStringLiteral("Option")),
       })});
  return info;
}

TBaseAction::TBaseAction(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  // Names this class's own ClassInfo; the constructors of subclasses with stored fields repeat the
  // call with theirs.
  ApplyFieldDefaults(ClassInfo());
}

void TBaseAction::Execute(int iPlaylist, int iTimeOffset) {
  // The guard ends the bracket on leaving the method, also when DoExecute throws.
  TUpdateGuard guard(*this);
  DoExecute(iPlaylist, iTimeOffset);
}

void TBaseAction::ExecuteAsync(int iDefaultPlaylist, int iTimeOffset) {
  const Ref<TActionList> list = MakeRef<TActionList>(Instance());
  // The list is given this object itself, not a clone.
  list->Add(Ref<IAction>(this));
  list->ExecuteAsync(iDefaultPlaylist, iTimeOffset);
}

Ref<IAction> TBaseAction::CloneAsAction() {
  return Supports<IAction>(Clone());
}

Ref<IPlayoutInstance> TBaseAction::GetPlayoutInstance() {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  if (!playout) throw EActionError(Translate("No playout instance."));
  return playout;
}

Ref<IPlaybackControl> TBaseAction::GetPlaybackControl(int iDefaultPlaylist) {
  const int playlist = GetPlaylist();
  // With Playlist -1 and a default of 0 the index is 0; with Playlist 2 it is 2 whatever the
  // default. If both are -1, the range check below throws.
  const int index = playlist == -1 ? iDefaultPlaylist : playlist;
  const Ref<IPlayoutInstance> playout = GetPlayoutInstance();
  if (index < 0 || index >= playout->GetPlaybackControlCount())
    throw EActionError(FormatText(Translate("Invalid playlist %d"), {index}));
  return playout->GetPlaybackControl(index);
}

QString TBaseAction::ExpandTemplate(const QString& iText, int iOffset, bool iForce) {
  if (!iForce && !GetOptions().Contains(aoUseVariables)) return iText;
  TTemplateInputs inputs;
  // Clock values count in days, so the seconds are divided: an iOffset of 30 and a TimeOffset of
  // 60 add 90/86400 of a day. The cast keeps the fraction.
  inputs.Value = Instance()->FakeNow() + static_cast<double>(iOffset + GetTimeOffset()) / kSecsPerDay;
  return ExpandTextTemplate(iText, Instance(), nullptr, inputs);
}
