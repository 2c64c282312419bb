#pragma once

#include <QString>

#include <sys/types.h>

// Real-time priority from RealtimeKit (org.freedesktop.RealtimeKit1 on the system bus), the way
// desktop systems grant it to users without an rtprio limit. Caps the process's RLIMIT_RTTIME at
// what the service asks for (a real-time thread that runs that long without sleeping gets
// SIGXCPU; audio threads sleep every period) and asks for iPriority, lowered to the service's
// highest. Returns an empty text when granted, else the reason. A bus or service that cannot be
// reached is asked once per process and bus address (DBUS_SYSTEM_BUS_ADDRESS); later calls give the
// same reason at once. Blocks up to a
// second: call it where a thread starts, never from a callback.
QString RealtimeKitMakeThreadRealtime(pid_t iThread, int iPriority);
