/*
 * Lets the instance's action system operate the streaming encoder: connect, disconnect, switch an
 * input, and switch the local output on or off. The base class does the shared work when an action
 * runs: it looks through the instance's modules for the encoder and hands it to Drive, where each
 * action makes its one call. The actions keep no reference to the encoder, so it is looked up at
 * every execution. Class information is built on first use through one helper that gives the
 * actions their common category and parent.
 */
#include "modules/Encoder/TEncoderActions.h"

#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderModule.h"
#include "Actions/EActionError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// Declares an action class with the attributes the encoder actions share and TBaseEncoderAction as
// parent. iMore is added behind them, for an action with stored fields of its own.
template <class T>
TInstanceObjectClass DeclareEncoderAction(const char* iName, const char* iClassID, const char* iDescription,
                                          TAttributeList iMore = {}) {
  TAttributeList attributes{ClassIDAttribute(QString::fromLatin1(iClassID)),
                            ClassCategoryAttribute(QStringLiteral("Encoder")),
                            ClassDescriptionAttribute(QString::fromLatin1(iDescription))};
  for (auto& attribute : iMore) attributes.push_back(std::move(attribute));
  return TInstanceObjectClass::Declare<T, TBaseEncoderAction>(QString::fromLatin1(iName), std::move(attributes));
}

}  // namespace

const TInstanceObjectClass& TBaseEncoderAction::ClassInfo() {
  // A function-local static is built once, on the first call, and C++ makes that safe between
  // threads.
  static const auto info =
      TInstanceObjectClass::Declare<TBaseEncoderAction, TBaseAction>(QStringLiteral("TBaseEncoderAction"), {});
  return info;
}

// Both arguments are ignored. GetEncoder throws rather than return null, so the dereference is
// valid, and its temporary reference lives to the end of the statement, which keeps the encoder
// alive throughout Drive.
void TBaseEncoderAction::DoExecute(int, int) {
  Drive(*GetEncoder());
}

// Finds the module by its interface, not by position or name. The first match decides: if it has
// no encoder the search ends with an error instead of going on.
Ref<IBassStreamingEncoder> TBaseEncoderAction::GetEncoder() {
  const Ref<IModuleList> modules = Instance()->GetModules();
  for (int i = 0; i < modules->GetCount(); ++i) {
    if (const Ref<IEncoderModule> module = Supports<IEncoderModule>(modules->GetItem(i))) {
      const Ref<IBassStreamingEncoder> encoder = module->GetEncoder();
      // An instance without audio has the module but no encoder.
      if (!encoder) throw EActionError(Translate("Encoder not available"));
      return encoder;
    }
  }
  throw EActionError(Translate("BassStreaming module not found."));
}

const TInstanceObjectClass& TEncoderConnectAction::ClassInfo() {
  static const auto info =
      DeclareEncoderAction<TEncoderConnectAction>("TEncoderConnectAction", "EncoderConnect", "Connect encoder");
  return info;
}

void TEncoderConnectAction::Drive(IBassStreamingEncoder& iEncoder) {
  iEncoder.Connect(true);
}

const TInstanceObjectClass& TEncoderDisconnectAction::ClassInfo() {
  static const auto info = DeclareEncoderAction<TEncoderDisconnectAction>("TEncoderDisconnectAction",
                                                                          "EncoderDisconnect", "Disconnect encoder");
  return info;
}

void TEncoderDisconnectAction::Drive(IBassStreamingEncoder& iEncoder) {
  iEncoder.Disconnect();
}

const TInstanceObjectClass& TEncoderSwitchInputAction::ClassInfo() {
  using T = TEncoderSwitchInputAction;
  // Both fields are stored as XML attributes, Input by its enum key and NewState as on or off,
  // with Mic and on as defaults.
  static const auto info = DeclareEncoderAction<T>(
      "TEncoderSwitchInputAction", "EncoderSwitchInput", "Switch input on or off",
      {PersistentFieldsAttribute({PersistentEnum(&T::fInput, QStringLiteral("Input"), QStringLiteral("Mic")).AsXMLAttribute(),
                                  PersistentOnOff(&T::fNewState, QStringLiteral("NewState"), true).AsXMLAttribute()})});
  return info;
}

TEncoderSwitchInputAction::TEncoderSwitchInputAction(const Ref<IInstanceData>& iInstance)
    : TBaseEncoderAction(iInstance) {
  // Takes the defaults from the class information. They repeat the member initialisers in the
  // header, so a change to one belongs in the other too.
  ApplyFieldDefaults(ClassInfo());
}

// Recovers from an old class name what is now kept in fields: "EncoderLineInputDisable" becomes
// eiLine with state false. A name outside the table leaves the fields as they are.
void TEncoderSwitchInputAction::HandleTranslatedClassName(const QString& iClassName) {
  TBaseEncoderAction::HandleTranslatedClassName(iClassName);
  // The actions of older lists, one per input and state.
  struct TOldAction {
    const char* ClassID;
    TEncoderInput Input;
    bool NewState;
  };
  // The mic and live feed names both lead to eiMic, so two old actions can load as the same new
  // one.
  static constexpr TOldAction kOldActions[] = {
      {"EncoderLineInputEnable", eiLine, true}, {"EncoderLineInputDisable", eiLine, false},
      {"EncoderMicInputEnable", eiMic, true},   {"EncoderMicInputDisable", eiMic, false},
      {"EncoderLiveFeedEnable", eiMic, true},   {"EncoderLiveFeedDisable", eiMic, false}};
  for (const TOldAction& old : kOldActions)
    if (iClassName == QLatin1String(old.ClassID)) {
      // Makes the two assignments one update, so a reader does not see the new input with the old
      // state.
      TUpdateGuard guard(*this);
      fInput = old.Input;
      fNewState = old.NewState;
    }
}

void TEncoderSwitchInputAction::Drive(IBassStreamingEncoder& iEncoder) {
  iEncoder.SetInputEnabled(GetInput(), GetNewState());
}

const TInstanceObjectClass& TEncoderLocalOutputEnableAction::ClassInfo() {
  // The class ID lacks the "r" that its disabling counterpart has. Saved lists contain it in this
  // form, so correcting the spelling would break their loading.
  static const auto info = DeclareEncoderAction<TEncoderLocalOutputEnableAction>(
      "TEncoderLocalOutputEnableAction", "EncodeLocalOutputEnable", "Enable local output");
  return info;
}

void TEncoderLocalOutputEnableAction::Drive(IBassStreamingEncoder& iEncoder) {
  iEncoder.SetLocalOutputEnabled(true);
}

const TInstanceObjectClass& TEncoderLocalOutputDisableAction::ClassInfo() {
  static const auto info = DeclareEncoderAction<TEncoderLocalOutputDisableAction>(
      "TEncoderLocalOutputDisableAction", "EncoderLocalOutputDisable", "Disable local output");
  return info;
}

void TEncoderLocalOutputDisableAction::Drive(IBassStreamingEncoder& iEncoder) {
  iEncoder.SetLocalOutputEnabled(false);
}
