/*
 * Creates the ID on first use; simultaneous first callers get the same one.
 */
#include "modules/NetworkSync/SyncSenderID.h"

#include "Classes/Base/GUIDText.h"

const QString& SyncSenderID() {
  static const QString id = CreateGUIDString();
  return id;
}
