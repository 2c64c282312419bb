#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IInstanceData;

// Posts a text command to the REST remote at the base URL (with its credentials, a user
// "___BEARER___" for a Base64 token): the form field "command" to the base URL followed by
// "/execute", with the configured HTTP read time-out. The reply is ignored; transport and HTTP
// errors raise. Blocks the calling thread for the request.
void SendRESTCommand(const Ref<IInstanceData>& iInstance, const QString& iBaseURL, const QString& iCommand);
