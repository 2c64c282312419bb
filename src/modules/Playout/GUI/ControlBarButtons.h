#pragma once

#include "GUI/ALButtonToolbar/TALButtonToolbarController.h"

#include "Classes/Formats/TEnum.h"

// The buttons of a playlist window's control bar, in the order they stand (left-aligned first).
#define TREVALON_TControlBarButton2(V) \
  V(cbbAssistAuto, "ASSIST")           \
  V(cbbAssist, "ASSIST")               \
  V(cbbAuto, "AUTO")                   \
  V(cbbStop)                           \
  V(cbbPlay)                           \
  V(cbbNext)                           \
  V(cbbEvent)                          \
  V(cbbEndTime)                        \
  V(cbbAutoFloat)                      \
  V(cbbEditBar)                        \
  V(cbbMoveUp)                         \
  V(cbbMoveDown)
TREVALON_ENUM(TControlBarButton2, "cbb", TREVALON_TControlBarButton2)

template <>
const TAttributeList& ToolbarAttributesOf<TControlBarButton2>();

// What the control bar's end-time button shows.
enum TDurationButtonType : int { dbtEndTime, dbtRemainingTime, dbtTotalTime };
