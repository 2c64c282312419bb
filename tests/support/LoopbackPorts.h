#pragma once

// A port nobody listens on now on 127.0.0.1 (another process may take it before it is used).
int FreeLoopbackPort();
// Whether something accepts connections on that port of 127.0.0.1.
bool Listening(int iPort);
