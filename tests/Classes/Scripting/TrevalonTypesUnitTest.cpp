/*
 * Runs small scripts through the script engine to check that the shared types unit agrees with the
 * C++ types. One helper compiles and executes a script and reduces the outcome to a single string,
 * be it printed lines, a compile message or a runtime error, so the tests mostly compare strings.
 * The enumeration test generates its script from the C++ type information and prints mismatches
 * only, so an empty result means agreement.
 */
#include "Classes/Base/Exception.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "platform/script/TScriptDeclarations.h"
#include "platform/script/TScriptEngine.h"
#include "scriptapi/TrevalonTypes.gen.h"

#include <gtest/gtest.h>

namespace {

// Compiles and runs a script against the shared types unit with "Print" and "RaiseMessage"; the
// printed lines joined by "|", or the first message.
QString RunWithTrevalonTypes(const QString& iText, QList<TScriptMessage>* oMessages = nullptr) {
  // Declared before the engine, and so destroyed after it, because the hook's lambdas write to it
  // by reference.
  QStringList output;
  TScriptEngine engine;
  engine.AddUnit(ScriptUnitTrevalonTypes());
  engine.SetCompileHook([&output](TScriptDeclarations& iDeclarations) {
    iDeclarations.AddFunction(
        QStringLiteral("procedure Print(const S: string);"),
        [&output](TScriptNativeCall& iCall) { output.append(iCall.Arg(0).AsString()); });
    iDeclarations.AddFunction(QStringLiteral("procedure RaiseMessage(const S: string);"),
                              [](TScriptNativeCall& iCall) { throw EMessage(iCall.Arg(0).AsString()); });
  });
  engine.SetText(iText);
  const bool compiled = engine.Compile();
  // Copied before the early returns, so the caller gets the warnings of a good compile as well as
  // the errors of a failed one.
  if (oMessages) *oMessages = engine.Messages();
  // value(0) gives a default message if the list is empty, where an index would be out of range.
  if (!compiled) return engine.Messages().value(0).ToText();
  if (!engine.Execute()) return engine.ErrorText();
  return output.join(QLatin1Char('|'));
}

template <class E>
void AppendEnumChecks(QString& ioText) {
  // Ordinals are taken to run from 0 without gaps: the third name must have Ord 2. A mismatch
  // prints the member's name.
  const TEnumTypeInfo& info = EnumTypeInfo<E>();
  for (int i = 0; i < info.Count; ++i)
    ioText +=
        QStringLiteral("  if Ord(%1) <> %2 then Print('%1');\n").arg(QLatin1String(info.Names[i])).arg(i);
  // The loop only knows the C++ members, so this line catches extra ones at the end of the
  // script's type. With three C++ members, High must have the ordinal 2.
  ioText += QStringLiteral("  if Ord(High(%1)) <> %2 then Print('%1 has more members');\n")
                .arg(QLatin1String(info.Name))
                .arg(info.Count - 1);
}

template <class... E>
QString EnumChecks() {
  // The fold appends the checks of one type after the other to the same text, giving one script
  // for all of them.
  QString text = QStringLiteral("begin\n");
  (AppendEnumChecks<E>(text), ...);
  return text + QStringLiteral("end.");
}

TEST(TrevalonTypesUnit, DeclaresEverythingWithoutWarnings) {
  QList<TScriptMessage> messages;
  // Warnings don't show in the returned string, so the messages are collected and checked
  // separately.
  EXPECT_EQ(RunWithTrevalonTypes(QStringLiteral("begin end."), &messages), QString());
  QStringList texts;
  for (const TScriptMessage& message : messages) texts.append(message.ToText());
  EXPECT_TRUE(texts.isEmpty()) << texts.join(QLatin1Char('\n')).toStdString();
}

TEST(TrevalonTypesUnit, EnumerationsMatchTheProgramsTypes) {
  // A type is compared only if it is listed here.
  const QString text = EnumChecks<
      TPlayerState, TPlaybackState, TPlaylistItemState, TStartTimeType, TCalculatedDurationType,
      TPlaylistItemType, TCuePositionType, TPlaylistItemCapability, TPlaylistItemOption, TPlaylistItemFlag,
      TPlaylistItemStatusFlag, TDatabaseCapability, TDatabaseState, TEngineOption, TPlayerCommand,
      TCartwallItemCommand, TPlayerControlOption, TPlaybackControlOption, TCartwallOption, TLogCategory,
      TTrevalonFeature, TFileImportOption, TFileImportTask, TGlobalOption, TRepositoryItem,
      TPlaylistItemCategory, TStandardActionList, TPlayerType, TFileManagementOption, TAudioSourceOption,
      TAudioSourceCapability, TPlaybackDeviceCapability, TSourceControlState, TSourceControlOption, TTiming,
      TAutoFillMethod, TDefaultDirectory, TSampleFormat, TAudioDeviceType, TDatabaseSearchField,
      TAttributeKind, TPlaylistSplitMode, TPlaylistImportStyle, TCartwallNumbering, TCartwallOnAirMode,
      TCartwallItemOption, TCartwallTriggerCondition, TCartwallTriggerAction, TPlaylistContentStatusFlag,
      TDataCondition, TLogInterfaceOption, TTranscodeCondition, TActionOption, TLoggingScopeOption,
      TRESTServerMode, TEncoderStereoMode, TEncoderFileFormat, TLevelType, TSMTPEncryption,
      TNewsContainerItemRole, TMetadataPart, TInstanceConfigPart, TAbortRetryIgnore, TProgressRateMode>();
  EXPECT_EQ(RunWithTrevalonTypes(text).toStdString(), "");
}

TEST(TrevalonTypesUnit, ConstantsSetsRecordsAndExceptions) {
  // The expected text is the printed lines in order. 2147483648 and 4294967295 don't fit a signed
  // 32-bit integer and must still print as positive numbers. The last line shows that an exception
  // thrown by a native procedure can be caught in the script by its class.
  EXPECT_EQ(
      RunWithTrevalonTypes(QStringLiteral(R"(
var Options: TDatabaseSearchOptions; States: TPlayerStates; Config: TPlayoutConfig; Times: TTimeValueArray;
begin
  Print(IntToStr(PEAKDATA_LENGTH) + ' ' + IntToStr(MAX_REGION) + ' ' + HTTPBearerUser + ' ' + ccMain);
  Print(IntToStr(cdDBConnectionDetails) + ' ' + IntToStr(pidOther) + ' ' + IntToStr(AllPlaylistItemChangedDetails));
  Options.Term := 'abc'; Options.Fields := [dbsfArtist, dbsfTitle]; Options.Limit := 10;
  if (dbsfTitle in Options.Fields) and (pitCustom3 in AllPlaylistItemTypes) and (lcDebug in AllLogCategories) then
    Print('sets');
  States := [psPlaying, psFading]; Include(States, psOffAir);
  if psOffAir in States then Print('states');
  SetLength(Config.PlayerCount, 2); Config.PlayerCount[1] := 4; SetLength(Times, 1); Times[0] := 1.5;
  Print(IntToStr(Config.PlayerCount[1]) + ' ' + FloatToStr(Times[0]));
  try RaiseMessage('for the user'); except on E: EMessage do Print(E.ClassName + ': ' + E.Message); end;
end.)"))
          .toStdString(),
      "4096 255 ___BEARER___ Trevalon|65540 2147483648 4294967295|sets|states|4 1.5|EMessage: for the user");
}

}  // namespace
