/*
 * Translates key codes in two steps, from Qt keys to one-byte virtual key codes and from those to
 * X keysyms. Ranges with a fixed offset are computed and the rest is looked up in small tables; 0
 * means the key has no counterpart.
 */
#include "modules/CoreRemote/VirtualKeys.h"

#include <Qt>

#include <utility>

std::uint8_t VirtualKeyOfQtKey(int iKey) {
  if ((iKey >= Qt::Key_A && iKey <= Qt::Key_Z) || (iKey >= Qt::Key_0 && iKey <= Qt::Key_9)) return std::uint8_t(iKey);
  // F5 is four past F1 and gives 0x74.
  if (iKey >= Qt::Key_F1 && iKey <= Qt::Key_F24) return std::uint8_t(0x70 + (iKey - Qt::Key_F1));
  // Return and Enter share 0x0D, so the two cannot be told apart afterwards.
  static constexpr std::pair<int, std::uint8_t> kOthers[] = {
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},    {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
      {Qt::Key_Pause, 0x13},     {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20},    {Qt::Key_PageUp, 0x21},
      {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},    {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},
      {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},  {Qt::Key_Down, 0x28},     {Qt::Key_Print, 0x2C},
      {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E}, {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0xBB},
      {Qt::Key_Comma, 0xBC},     {Qt::Key_Minus, 0xBD},  {Qt::Key_Period, 0xBE}};
  for (const auto& [key, code] : kOthers)
    if (key == iKey) return code;
  return 0;
}

std::uint32_t KeysymOfVirtualKey(std::uint8_t iVirtualKey) {
  // The lower-case keysym is the one on the key without Shift; Shift itself is asked for as a
  // modifier.
  if (iVirtualKey >= 'A' && iVirtualKey <= 'Z') return iVirtualKey - 'A' + 'a';
  if (iVirtualKey >= '0' && iVirtualKey <= '9') return iVirtualKey;
  // 0x74 is four past 0x70 and gives 0xFFC2, the keysym of F5.
  if (iVirtualKey >= 0x70 && iVirtualKey <= 0x87) return 0xFFBE + (iVirtualKey - 0x70);  // F1 to F24
  static constexpr std::pair<std::uint8_t, std::uint32_t> kOthers[] = {
      {0x08, 0xFF08}, {0x09, 0xFF09}, {0x0D, 0xFF0D}, {0x13, 0xFF13}, {0x1B, 0xFF1B}, {0x20, 0x0020},
      {0x21, 0xFF55}, {0x22, 0xFF56}, {0x23, 0xFF57}, {0x24, 0xFF50}, {0x25, 0xFF51}, {0x26, 0xFF52},
      {0x27, 0xFF53}, {0x28, 0xFF54}, {0x2C, 0xFF61}, {0x2D, 0xFF63}, {0x2E, 0xFFFF}, {0x6A, 0xFFAA},
      {0xBB, 0x003D}, {0xBC, 0x002C}, {0xBD, 0x002D}, {0xBE, 0x002E}};
  for (const auto& [code, keysym] : kOthers)
    if (code == iVirtualKey) return keysym;
  return 0;
}
