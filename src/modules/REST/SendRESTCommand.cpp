/*
 * Posts one command as a form field through an HTTP client that lives only for this call and takes
 * its settings from the instance.
 */
#include "modules/REST/SendRESTCommand.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <QStringList>

void SendRESTCommand(const Ref<IInstanceData>& iInstance, const QString& iBaseURL, const QString& iCommand) {
  TIdHTTPEx http(NetSettingsOf(*iInstance));
  http.PostForm(iBaseURL + QStringLiteral("/execute"), {QStringLiteral("command=") + iCommand});
}
