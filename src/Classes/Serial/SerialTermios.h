#pragma once

#include "Classes/Serial/TSerialSettings.h"

#include <termios.h>

// Puts the settings into a terminal's attributes: raw bytes, receiver on, modem control lines
// ignored for opening, and the line parameters and RTS/CTS handshake. Raises ESerialPortError for a
// baud rate the terminal interface does not know.
void FillSerialTermios(const TSerialSettings& iSettings, termios& ioTty);
