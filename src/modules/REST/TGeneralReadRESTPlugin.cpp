/*
 * Serves status values in two ways: table endpoints return single values as storage objects, while
 * the raw override returns a plain-text report. The values are read from the instance during the
 * request, and nothing is cached here.
 */
#include "modules/REST/TGeneralReadRESTPlugin.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "modules/REST/ProcessReport.h"

const TInstanceObjectClass& TGeneralReadRESTPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TGeneralReadRESTPlugin, TBaseRESTPlugin>(
      QStringLiteral("TGeneralReadRESTPlugin"),
      {ClassIDAttribute(QStringLiteral("GeneralRead")),
       ClassDescriptionAttribute(QStringLiteral("General status (read-only)"))});
  return info;
}

TGeneralReadRESTPlugin::TGeneralReadRESTPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseRESTPlugin(iInstance) {
  AddEndpoint(QStringLiteral("GET"), QStringLiteral("/status/onair"),
              QStringLiteral("Returns the current ON AIR status (true or false)"),
              [this](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                return CreatePersistentBoolean(Instance()->GetOnAir());
              });
  // The group needs at least one character, so "/runtimedata/" matches no endpoint.
  AddEndpoint(QStringLiteral("GET"), QStringLiteral("/runtimedata/(.+)"),
              QStringLiteral("Returns the value of a runtime data variable"),
              [this](const TRESTRequest&, const Ref<IStrings>& iParameters) -> Ref<IPersistentStorage> {
                // Item 0 is the whole path and item 1 the captured name: "/runtimedata/a/b" asks
                // for "a/b", since the group also takes slashes.
                return CreatePersistentString(Instance()->GetRuntimeData(iParameters->GetItem(1)));
              });
}

void TGeneralReadRESTPlugin::HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) {
  // Method and path are compared exactly, letter case included. For other requests oResponse stays
  // untouched, so its Handled flag keeps the value it came with.
  if (iRequest.Method == QLatin1String("GET") && iRequest.Document == QLatin1String("/bugreport"))
    SetTextResponse(oResponse, BuildProcessReport(Instance()), QStringLiteral("text/plain"));
}
