#pragma once

// A port nobody listens on now on 127.0.0.1, below the ephemeral range and handed out once per
// process (another process may still take it before it is used); 0 when none was found.
int FreeLoopbackPort();
// Whether something accepts connections on that port of 127.0.0.1.
bool Listening(int iPort);
