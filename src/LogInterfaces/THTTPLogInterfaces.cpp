/*
 * Turns item starts and stops into web requests whose parameters are filled in from templates. The
 * base class decides whether an event is reported, expands the parameters and builds the URL; its
 * subclasses differ in how SendLogRequest puts the result on the wire. GET and POST pass finished
 * text to static asynchronous calls together with the delay, while the multipart kind works
 * through a client object of its own. The parameter list is held apart from the persistent fields,
 * so it has its own code for copying, saving and loading.
 */
#include "LogInterfaces/THTTPLogInterfaces.h"

#include "LogInterfaces/LogNetSettings.h"
#include "LogInterfaces/LogTextEncoding.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

const QString kParamKey = QStringLiteral("Param");
const QString kValueKey = QStringLiteral("Value");
const QString kFormContentType = QStringLiteral("application/x-www-form-urlencoded");

}  // namespace

const TInstanceObjectClass& TBaseHTTPLogInterface::ClassInfo() {
  // The field list has no entry for fParameters, so a change to how parameters are stored belongs
  // in SaveToConfigValues and LoadFromConfigValues. The defaults given here repeat the
  // initialisers in the class; keep the two in step.
  static const auto info = TInstanceObjectClass::Declare<TBaseHTTPLogInterface, TBaseLogInterface>(
      QStringLiteral("TBaseHTTPLogInterface"),
      {PersistentFieldsAttribute({PersistentString(&TBaseHTTPLogInterface::fBaseURL, "BaseURL"),
                                  PersistentString(&TBaseHTTPLogInterface::fUser, "User"),
                                  PersistentPassword(&TBaseHTTPLogInterface::fPassword, "Password"),
                                  PersistentOnOff(&TBaseHTTPLogInterface::fOnStart, "OnStart", true),
                                  PersistentOnOff(&TBaseHTTPLogInterface::fOnStop, "OnStop", false),
                                  PersistentOnOff(&TBaseHTTPLogInterface::fUTF8Encoding, "UTF8Encoding", true)})});
  return info;
}

// The list is created before the body runs and the other methods use it without a null check, so
// it must exist for the object's whole life. The subclasses here inherit this constructor and
// declare no fields, so this one call for the defaults covers them too.
TBaseHTTPLogInterface::TBaseHTTPLogInterface(const Ref<IInstanceData>& iInstance)
    : TBaseLogInterface(iInstance), fParameters(MakeRef<TStringsAdapter>()) {
  ApplyFieldDefaults(ClassInfo());
}

// Hands out a clone made under the read guard. Editing it does not change the parameters that are
// sent until it is passed to SetParameters.
Ref<IStrings> TBaseHTTPLogInterface::GetParameters() {
  TReadGuard guard(*this);
  return fParameters->Clone();
}

void TBaseHTTPLogInterface::SetParameters(const Ref<IStrings>& iValue) {
  TUpdateGuard guard(*this);
  fParameters->Assign(iValue);
  AddChanged(kAllChanged);
}

// The URL is read once under the lock and then formatted from the local copy. An empty URL
// bypasses URLForLog, which leaves nothing after the dash.
QString TBaseHTTPLogInterface::DoGetCaption() {
  const QString url = ReadLocked(fBaseURL);
  return FormatText(QStringLiteral("%s - %s"), {GetObjectClassDescription(), url.isEmpty() ? url : URLForLog(url)});
}

// A start has no played time yet, so templates are expanded with a duration of 0; DoStopLog passes
// the real one.
void TBaseHTTPLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, const QString& iUniqueID) {
  if (fOnStart) SendLogRequest(iPlaylist, 0, iUniqueID);
}

void TBaseHTTPLogInterface::DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, TTimeValue iDuration,
                                      const QString& iUniqueID) {
  if (fOnStop) SendLogRequest(iPlaylist, iDuration, iUniqueID);
}

// The time and the item list are taken once before the loop, so two parameters that both contain
// the time cannot disagree by a second within one request.
TBaseHTTPLogInterface::TParameterValues TBaseHTTPLogInterface::ExpandParameters(const Ref<IPlaylist>& iPlaylist,
                                                                              TTimeValue iDuration,
                                                                              const QString& iUniqueID) {
  const TTemplateItemList items = TemplateItemListOf(iPlaylist);
  const TDateTime now = Instance()->FakeNow();
  TParameterValues result;
  for (int i = 0; i < fParameters->GetCount(); ++i)
    result.append({fParameters->GetName(i), ExpandLogTemplate(fParameters->GetValueFromIndex(i), Instance(),
                                                              items, iUniqueID, iDuration, now)});
  return result;
}

QUrl TBaseHTTPLogInterface::RequestURL() {
  QUrl url(fBaseURL);
  if (!fUser.isEmpty()) url.setUserName(fUser);
  if (!fPassword.isEmpty()) url.setPassword(fPassword);
  return url;
}

// Numbers run from 0 without gaps, which loading depends on, since it stops at the first number
// that has no name.
void TBaseHTTPLogInterface::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseLogInterface::SaveToConfigValues(oValues);
  for (int i = 0; i < fParameters->GetCount(); ++i) {
    oValues->WriteString(kParamKey + QString::number(i), fParameters->GetName(i));
    oValues->WriteString(kValueKey + QString::number(i), fParameters->GetValueFromIndex(i));
  }
}

// Clears the list first, so loading replaces the parameters instead of adding to them. Reading
// ends at the first empty name: with Param0, Param1 and Param3 stored, the last is not reached.
// For the pairs a=1, b=2, a=3 the list becomes a=3, b=2, as the repeated name keeps its first
// position.
void TBaseHTTPLogInterface::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseLogInterface::LoadFromConfigValues(iValues);
  fParameters->Clear();
  for (int i = 0;; ++i) {
    const QString name = iValues->ReadString(kParamKey + QString::number(i));
    if (name.isEmpty()) break;
    // A later pair of the same name replaces the earlier one; an empty value is sent as such.
    const QString pair = name + u'=' + iValues->ReadString(kValueKey + QString::number(i));
    if (const int index = fParameters->IndexOfName(name); index >= 0)
      fParameters->SetItem(index, pair);
    else
      fParameters->Add(pair);
  }
}

const TInstanceObjectClass& THTTPGetLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<THTTPGetLogInterface, TBaseHTTPLogInterface>(
      QStringLiteral("THTTPGetLogInterface"),
      {ClassIDAttribute(QStringLiteral("HTTPGET")), ClassDescriptionAttribute(QStringLiteral("HTTP GET"))});
  return info;
}

// Values are expanded and encoded before the request is queued, so what is sent describes the
// moment of the event and not the end of the delay.
void THTTPGetLogInterface::SendLogRequest(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration,
                                          const QString& iUniqueID) {
  QStringList query;
  for (const auto& [name, value] : ExpandParameters(iPlaylist, iDuration, iUniqueID))
    query.append(name + u'=' + URLEncodeLogText(value, fUTF8Encoding));
  QUrl url = RequestURL();
  // TolerantMode keeps escapes already in the text; in DecodedMode the percent sign of "%26" would
  // itself be escaped to "%25". The null string for an empty list removes the query together with
  // its question mark.
  url.setQuery(query.isEmpty() ? QString() : query.join(u'&'), QUrl::TolerantMode);
  TIdHTTPEx::GetAsync(LogNetSettings(Instance()), url.toString(QUrl::FullyEncoded), GetDelayMilliseconds());
}

const TInstanceObjectClass& THTTPPostLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<THTTPPostLogInterface, TBaseHTTPLogInterface>(
      QStringLiteral("THTTPPostLogInterface"),
      {ClassIDAttribute(QStringLiteral("HTTPPOST")), ClassDescriptionAttribute(QStringLiteral("HTTP POST"))});
  return info;
}

void THTTPPostLogInterface::SendLogRequest(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration,
                                           const QString& iUniqueID) {
  const TParameterValues values = ExpandParameters(iPlaylist, iDuration, iUniqueID);
  const QString url = RequestURL().toString(QUrl::FullyEncoded);
  const int delay = GetDelayMilliseconds();
  // With UTF-8 the pairs go to PostAsync as plain text. Otherwise names and values are encoded
  // here for the 8-bit code page, and the finished body is sent raw with its content type stated.
  if (fUTF8Encoding) {
    QStringList fields;
    for (const auto& [name, value] : values) fields.append(name + u'=' + value);
    TIdHTTPEx::PostAsync(LogNetSettings(Instance()), url, fields, delay);
    return;
  }
  QStringList form;
  for (const auto& [name, value] : values)
    form.append(URLEncodeLogText(name, false) + u'=' + URLEncodeLogText(value, false));
  TIdHTTPEx::PostRawAsync(LogNetSettings(Instance()), url, form.join(u'&').toLatin1(), kFormContentType, delay);
}

const TInstanceObjectClass& THTTPPostMultipartLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<THTTPPostMultipartLogInterface, TBaseHTTPLogInterface>(
      QStringLiteral("THTTPPostMultipartLogInterface"),
      {ClassIDAttribute(QStringLiteral("HTTPPOSTMultipart")),
       ClassDescriptionAttribute(QStringLiteral("HTTP POST (multipart/form-data)"))});
  return info;
}

// The client is a local object, so the request must be over when PostMultipart returns. Moving it
// to the background would need a client that outlives this method.
void THTTPPostMultipartLogInterface::SendLogRequest(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration,
                                                    const QString& iUniqueID) {
  TIdHTTPEx client(LogNetSettings(Instance()));
  client.PostMultipart(RequestURL().toString(QUrl::FullyEncoded), ExpandParameters(iPlaylist, iDuration, iUniqueID));
}
