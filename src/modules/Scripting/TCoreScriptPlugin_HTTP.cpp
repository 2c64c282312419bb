// The core script functions of the HTTP client: the main configuration's read time-out, errors of
// the asynchronous ones in the system log.
#include "modules/Scripting/TCoreScriptPlugin.h"

#include "modules/Scripting/CoreScriptFunctions.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Scripting/IScript.h"

namespace {

// The lines of a script's list; a nil list has none.
QStringList LineListOf(const Ref<IStrings>& iStrings) {
  // Scripts may pass nil for a header list; it ends here as an empty list, so LinesOf gets a real
  // list only.
  if (!iStrings) return {};
  const std::vector<QString> lines = LinesOf(iStrings);
  return QStringList(lines.begin(), lines.end());
}

// The form fields of a text of name=value lines, split as a string list splits its text.
QStringList FormFieldsOf(const QString& iData) {
  // Fields are separated by line ends, not by "&": a text with a=1 and b=2 on two lines gives two
  // fields, while "a=1&b=2" on one line stays a single entry.
  const Ref<TStringsAdapter> fields = MakeRef<TStringsAdapter>();
  fields->SetText(iData);
  return LineListOf(fields);
}

}  // namespace

// Nothing in C++ compares the declaration text with the method it stands beside. When a method's
// parameters change, their order and types must be changed here by hand as well, or the script
// passes arguments the method does not expect.
void TCoreScriptPlugin::DeclareHTTPFunctions(IScript& iScript) {
  const Ref<IInterface> self(this);
  const auto method = [&](TScriptNativeFn iCode, const char* iDeclaration) {
    iScript.AddMethod(self, std::move(iCode), QString::fromLatin1(iDeclaration));
  };
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPGet>(), "function HTTPGet(iURL: string): string;");
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPGetEx>(),
         "function HTTPGetEx(iURL: string; iCustomHeaders: IStrings): string;");
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPGetAsync>(), "procedure HTTPGetAsync(iURL: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPPost>(), "function HTTPPost(iURL: string; iData: string): string;");
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPPostAsync>(),
         "procedure HTTPPostAsync(iURL: string; iData: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPPostRaw>(),
         "function HTTPPostRaw(iURL: string; iContentType: string; iData: string): string;");
  // The body is an AnsiString here because the method takes a QByteArray; HTTPPostRaw above takes
  // a QString and is declared with string.
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPPostRawAsync>(),
         "procedure HTTPPostRawAsync(iURL: string; iContentType: string; iData: AnsiString)");
  method(CoreScriptMethod<&TCoreScriptPlugin::HTTPPutRaw>(),
         "function HTTPPutRaw(iURL: string; iContentType: string; iData: AnsiString; iCustomHeaders: IStrings): "
         "string;");
}

// The network settings are fetched on each call and not kept in the plug-in. RunningInstance
// raises when there is no instance, so no request is started then.
QString TCoreScriptPlugin::HTTPGet(const QString& iURL) {
  return TIdHTTPEx::GetSync(NetSettingsOf(RunningInstance()), iURL);
}

QString TCoreScriptPlugin::HTTPGetEx(const QString& iURL, const Ref<IStrings>& iCustomHeaders) {
  return TIdHTTPEx::GetSync(NetSettingsOf(RunningInstance()), iURL, LineListOf(iCustomHeaders));
}

void TCoreScriptPlugin::HTTPGetAsync(const QString& iURL) {
  TIdHTTPEx::GetAsync(NetSettingsOf(RunningInstance()), iURL);
}

// The text goes through FormFieldsOf, so it has to hold one name=value pair per line. HTTPPostRaw
// is the one for a body that is sent as it is written.
QString TCoreScriptPlugin::HTTPPost(const QString& iURL, const QString& iData) {
  return TIdHTTPEx::PostSync(NetSettingsOf(RunningInstance()), iURL, FormFieldsOf(iData));
}

void TCoreScriptPlugin::HTTPPostAsync(const QString& iURL, const QString& iData) {
  TIdHTTPEx::PostAsync(NetSettingsOf(RunningInstance()), iURL, FormFieldsOf(iData));
}

// The body is encoded as UTF-8 whatever character set iContentType names: "é" becomes the two
// bytes C3 A9.
QString TCoreScriptPlugin::HTTPPostRaw(const QString& iURL, const QString& iContentType, const QString& iData) {
  return TIdHTTPEx::PostRawSync(NetSettingsOf(RunningInstance()), iURL, iData.toUtf8(), iContentType);
}

// The bytes are passed on as they come, without the UTF-8 step of HTTPPostRaw, so binary data can
// be sent and text has to be encoded by the script.
void TCoreScriptPlugin::HTTPPostRawAsync(const QString& iURL, const QString& iContentType,
                                         const QByteArray& iData) {
  TIdHTTPEx::PostRawAsync(NetSettingsOf(RunningInstance()), iURL, iData, iContentType);
}

QString TCoreScriptPlugin::HTTPPutRaw(const QString& iURL, const QString& iContentType, const QByteArray& iData,
                                      const Ref<IStrings>& iCustomHeaders) {
  return TIdHTTPEx::PutRawSync(NetSettingsOf(RunningInstance()), iURL, iData, iContentType,
                               LineListOf(iCustomHeaders));
}
