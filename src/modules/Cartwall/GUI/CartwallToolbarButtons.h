/*
 * Names the cartwall toolbar's buttons and their captions in one macro list, has TREVALON_ENUM
 * build the enumeration from it, and declares the specialisation that supplies the toolbar
 * attributes.
 */
#pragma once

#include "GUI/ALButtonToolbar/TALButtonToolbarController.h"

#include "Classes/Formats/TEnum.h"

// The buttons of the cartwall window's toolbar, left-aligned ones first.
#define TREVALON_TCartwallToolbarButtons(V) \
  V(ctbMenu, "Menu")                        \
  V(ctbFavorites, "Favorites")              \
  V(ctbNewPage, "New Page")                 \
  V(ctbOpenPage, "Open...")                 \
  V(ctbSavePage, "Save...")                 \
  V(ctbClosePage, "Close Page")             \
  V(ctbDesignMode, "Design Mode")           \
  V(ctbColor, "Color")                      \
  V(ctbWaveform, "Waveform")                \
  V(ctbOnAir, "ON")                         \
  V(ctbPFL, "PFL")                          \
  V(ctbNext, "NEXT")
// The second argument matches the prefix carried by every name in the list.
TREVALON_ENUM(TCartwallToolbarButtons, "ctb", TREVALON_TCartwallToolbarButtons)

template <>
const TAttributeList& ToolbarAttributesOf<TCartwallToolbarButtons>();
