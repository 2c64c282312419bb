#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IBaseMessage;
class IStrings;

// Shared by the containers' handling of their content.

// Whether a message a container's queue received reports a change of a content playlist (its own
// change or a forwarded change of one of its items).
bool IsContentChange(const Ref<IBaseMessage>& iMessage);
// The error messages of a content check, one per line.
QString ContentErrorText(const Ref<IStrings>& iMessages);
