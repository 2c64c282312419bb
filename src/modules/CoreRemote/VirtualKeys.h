#pragma once

#include <cstdint>

// The virtual-key code stored in hot-key tables for a Qt key (Qt::Key), 0 for keys without one:
// letters and digits as their upper-case characters, F1 to F24 from 0x70, and the editing and
// cursor keys.
std::uint8_t VirtualKeyOfQtKey(int iKey);

// The X keysym of a virtual-key code of that table (the unshifted symbol: letters lower case), 0
// for a code the table does not give.
std::uint32_t KeysymOfVirtualKey(std::uint8_t iVirtualKey);
