/*
 * Defines the toolbar's buttons as a single macro list, from which the enumeration is made, and
 * declares the specialization that supplies their toolbar attributes.
 */
#pragma once

#include "GUI/ALButtonToolbar/TALButtonToolbarController.h"

#include "Classes/Formats/TEnum.h"

// The buttons of the aircheck recorder window's toolbar.
#define TREVALON_TAircheckRecorderToolbarButton(V) \
  V(artbRecord, "Record")                          \
  V(artbPause, "Pause")                            \
  V(artbOpen, "Open")                              \
  V(artbClose, "Close")
// The list is passed by name for the macro to expand. The specialization is declared right after
// it, so that users of this header do not instantiate the general template instead.
TREVALON_ENUM(TAircheckRecorderToolbarButton, "artb", TREVALON_TAircheckRecorderToolbarButton)

template <>
const TAttributeList& ToolbarAttributesOf<TAircheckRecorderToolbarButton>();
