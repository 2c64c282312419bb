#pragma once

#include <QString>

// This process's ID in network synchronisation: a GUID in braces (38 characters), made once per
// process, so that a restarted program has a new one. Every datagram the process sends carries it.
const QString& SyncSenderID();
