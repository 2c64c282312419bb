/*
 * Defines the actions that operate a SAS console: set a fader's level or input gain, switch PFL,
 * the fader start light or a GPI. Each concrete action reads its stored settings, gets the remote
 * from GetSASRemote and makes one call on it. Shared settings and checks sit in base classes for a
 * source, a source with a level, and a GPI number. Values are checked before the remote is called,
 * so a value out of range raises and nothing is sent.
 */
#include "modules/SAS/TSASActions.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// The console counts fade times in steps of 40 ms.
constexpr int kFadeStepMs = 40;

// Both bounds are inclusive. The 64-bit parameters let any int be compared before it is narrowed
// to the size the console uses.
void CheckRange(std::int64_t iValue, std::int64_t iLowest, std::int64_t iHighest) {
  if (iValue < iLowest || iValue > iHighest) throw ERangeError(Translate("Range check error"));
}

// Registers a concrete action with the attributes they all share: class ID, the category "SAS" and
// a description. The base classes below are declared directly and so get neither an ID nor a
// category.
template <class T, class TParent>
TInstanceObjectClass DeclareSASAction(const char* iName, const char* iClassID, const char* iDescription,
                                      const TAttributeList& iMore = {}) {
  TAttributeList attributes{ClassIDAttribute(QString::fromLatin1(iClassID)),
                            ClassCategoryAttribute(QStringLiteral("SAS")),
                            ClassDescriptionAttribute(QString::fromLatin1(iDescription))};
  // Attributes of a single action, such as its persistent fields, go behind the common ones.
  attributes.insert(attributes.end(), iMore.begin(), iMore.end());
  return TInstanceObjectClass::Declare<T, TParent>(QString::fromLatin1(iName), attributes);
}

}  // namespace

const TInstanceObjectClass& TBaseSASAction::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseSASAction, TBaseRemoteAction>(QStringLiteral("TBaseSASAction"), {});
  return info;
}

const TInstanceObjectClass& TBaseSASSourceAction::ClassInfo() {
  // The source name is declared once here and serves every action that addresses a fader by its
  // source.
  static const auto info = TInstanceObjectClass::Declare<TBaseSASSourceAction, TBaseSASAction>(
      QStringLiteral("TBaseSASSourceAction"),
      {PersistentFieldsAttribute(
          {PersistentString(&TBaseSASSourceAction::fSourceName, QStringLiteral("SourceName"))})});
  return info;
}

TBaseSASSourceAction::TBaseSASSourceAction(const Ref<IInstanceData>& iInstance) : TBaseSASAction(iInstance) {
  // Passes this class's own ClassInfo, since each class with persistent fields applies the
  // defaults of its own level. A derived class that adds fields needs such a constructor too.
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TBaseSASSourceLevelAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseSASSourceLevelAction, TBaseSASSourceAction>(
      QStringLiteral("TBaseSASSourceLevelAction"),
      {PersistentFieldsAttribute(
          {PersistentInteger(&TBaseSASSourceLevelAction::fLevel, QStringLiteral("Level"))})});
  return info;
}

TBaseSASSourceLevelAction::TBaseSASSourceLevelAction(const Ref<IInstanceData>& iInstance)
    : TBaseSASSourceAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// Narrows the level to the signed byte the console works with. The check must precede the cast:
// 200 would otherwise turn into -56 without any error.
std::int8_t TBaseSASSourceLevelAction::CheckedLevel() {
  const int level = GetLevel();
  CheckRange(level, -128, 127);
  return std::int8_t(level);
}

const TInstanceObjectClass& TBaseSASSetGPIAction::ClassInfo() {
  // The number defaults to 1, so a new action addresses GPI 1 until it is configured.
  static const auto info = TInstanceObjectClass::Declare<TBaseSASSetGPIAction, TBaseSASAction>(
      QStringLiteral("TBaseSASSetGPIAction"),
      {PersistentFieldsAttribute(
          {PersistentInteger(&TBaseSASSetGPIAction::fNumber, QStringLiteral("Number"), 1)})});
  return info;
}

TBaseSASSetGPIAction::TBaseSASSetGPIAction(const Ref<IInstanceData>& iInstance) : TBaseSASAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// Shared by the on and off actions, which differ only in the value they pass. The remote is
// fetched first, so a failure to get it shows before a bad number does.
void TBaseSASSetGPIAction::SetGPI(int iValue) {
  const Ref<ISASRemote> remote = GetSASRemote();
  const int number = GetNumber();
  // Limits the number to what fits into one byte; 0 passes as well.
  CheckRange(number, 0, 255);
  remote->SetGPI(number, iValue);
}

const TInstanceObjectClass& TSASSetFaderLevelAction::ClassInfo() {
  // The fade time is the only setting this action adds; source name and level come from the base
  // classes. It is stored in milliseconds and converted only on execution.
  static const auto info = DeclareSASAction<TSASSetFaderLevelAction, TBaseSASSourceLevelAction>(
      "TSASSetFaderLevelAction", "SASSetFaderLevel", "Set fader level",
      {PersistentFieldsAttribute(
          {PersistentInteger(&TSASSetFaderLevelAction::fFadeTime, QStringLiteral("FadeTime"))})});
  return info;
}

TSASSetFaderLevelAction::TSASSetFaderLevelAction(const Ref<IInstanceData>& iInstance)
    : TBaseSASSourceLevelAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TSASSetFaderLevelAction::DoExecute(int, int) {
  // Checked before the remote is looked up, the level after it.
  const int steps = GetFadeTime() / kFadeStepMs;
  // The division drops the remainder: 100 ms becomes 2 steps, and anything from 0 to 39 ms becomes
  // 0, an immediate change. The step count must fit 16 bits, so the longest accepted time is
  // 2621439 ms.
  CheckRange(steps, 0, 65535);
  const Ref<ISASRemote> remote = GetSASRemote();
  // CheckedLevel is evaluated before the call is made, so a level out of range raises without
  // reaching the remote.
  remote->SetFaderLevel(GetSourceName(), CheckedLevel(), steps);
}

const TInstanceObjectClass& TSASSetFaderInputGainAction::ClassInfo() {
  // No fields of its own, hence no constructor that applies defaults; source name and level are
  // inherited.
  static const auto info = DeclareSASAction<TSASSetFaderInputGainAction, TBaseSASSourceLevelAction>(
      "TSASSetFaderInputGainAction", "SASSetFaderInputGain", "Set fader input gain");
  return info;
}

void TSASSetFaderInputGainAction::DoExecute(int, int) {
  const Ref<ISASRemote> remote = GetSASRemote();
  // The gain has the same signed byte range as a level, so it shares the check from -128 to 127.
  remote->SetFaderInputGain(GetSourceName(), CheckedLevel());
}

const TInstanceObjectClass& TSASSetPFLOnAction::ClassInfo() {
  static const auto info = DeclareSASAction<TSASSetPFLOnAction, TBaseSASSourceAction>(
      "TSASSetPFLOnAction", "SASSetPFLOn", "Turn on PFL");
  return info;
}

void TSASSetPFLOnAction::DoExecute(int, int) {
  // PFL goes by source name, not fader number, so the action keeps working when the console puts
  // the source on another fader.
  GetSASRemote()->SetPrelisten1On(GetSourceName());
}

const TInstanceObjectClass& TSASSetPFLOffAction::ClassInfo() {
  static const auto info = DeclareSASAction<TSASSetPFLOffAction, TBaseSASSourceAction>(
      "TSASSetPFLOffAction", "SASSetPFLOff", "Turn off PFL");
  return info;
}

void TSASSetPFLOffAction::DoExecute(int, int) {
  GetSASRemote()->SetPrelisten1Off(GetSourceName());
}

const TInstanceObjectClass& TSASSetFaderStartOnAction::ClassInfo() {
  static const auto info = DeclareSASAction<TSASSetFaderStartOnAction, TBaseSASSourceAction>(
      "TSASSetFaderStartOnAction", "SASSetFaderStartOn", "Turn on fader start button light");
  return info;
}

void TSASSetFaderStartOnAction::DoExecute(int, int) {
  // Status 1 turns the light of the start button on, and the off action passes 0. This does not
  // move the fader or start a player by itself.
  GetSASRemote()->SetFaderStart(GetSourceName(), 1);
}

const TInstanceObjectClass& TSASSetFaderStartOffAction::ClassInfo() {
  static const auto info = DeclareSASAction<TSASSetFaderStartOffAction, TBaseSASSourceAction>(
      "TSASSetFaderStartOffAction", "SASSetFaderStartOff", "Turn off fader start button light");
  return info;
}

void TSASSetFaderStartOffAction::DoExecute(int, int) {
  GetSASRemote()->SetFaderStart(GetSourceName(), 0);
}

const TInstanceObjectClass& TSASSetGPIOnAction::ClassInfo() {
  static const auto info = DeclareSASAction<TSASSetGPIOnAction, TBaseSASSetGPIAction>(
      "TSASSetGPIOnAction", "SASSetGPIOn", "Turn on GPI");
  return info;
}

void TSASSetGPIOnAction::DoExecute(int, int) {
  // 1 is also the state that the remote reads as "on" when the console reports a GPI event.
  SetGPI(1);
}

const TInstanceObjectClass& TSASSetGPIOffAction::ClassInfo() {
  static const auto info = DeclareSASAction<TSASSetGPIOffAction, TBaseSASSetGPIAction>(
      "TSASSetGPIOffAction", "SASSetGPIOff", "Turn off GPI");
  return info;
}

void TSASSetGPIOffAction::DoExecute(int, int) {
  // Passes through the same number check as the on action; only the value differs.
  SetGPI(0);
}
