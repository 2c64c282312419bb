#include "modules/CoreRemote/VirtualKeys.h"

#include <Qt>

#include <utility>

std::uint8_t VirtualKeyOfQtKey(int iKey) {
  if ((iKey >= Qt::Key_A && iKey <= Qt::Key_Z) || (iKey >= Qt::Key_0 && iKey <= Qt::Key_9)) return std::uint8_t(iKey);
  if (iKey >= Qt::Key_F1 && iKey <= Qt::Key_F24) return std::uint8_t(0x70 + (iKey - Qt::Key_F1));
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
