/*
 * Defines the mix editor's toolbar buttons as a list macro, makes the enum from it and declares
 * the specialisation that gives the toolbar their attributes.
 */
#pragma once

#include "GUI/ALButtonToolbar/TALButtonToolbarController.h"

#include "Classes/Formats/TEnum.h"

// The buttons of the mix editor's toolbar (skin section "MixEditorToolbar"), left-aligned ones
// first; the caption is also the hint.
#define TREVALON_TMixEditorToolbarButton(V)          \
  V(tbPause, "Pause")                                \
  V(tbPlay, "Play")                                  \
  V(tbElapsed, "")                                   \
  V(tbTotal, "")                                     \
  V(tbJumpPrevious, "Jump to previous mixpoint")     \
  V(tbJumpNext, "Jump to next mixpoint")             \
  V(tbZoomIn, "Zoom in")                             \
  V(tbZoomOut, "Zoom out")                           \
  V(tbZoomOutFull, "Zoom out full")                  \
  V(tbUndo, "Undo")                                  \
  V(tbRedo, "Redo")                                  \
  V(tbOK, "OK")                                      \
  V(tbCancel, "Cancel")
// TREVALON_ENUM gets the list macro itself and applies it to the pairs of identifier and caption.
// The order of the pairs sets the enum order, which the attribute list has to follow.
TREVALON_ENUM(TMixEditorToolbarButton, "tb", TREVALON_TMixEditorToolbarButton)

template <>
const TAttributeList& ToolbarAttributesOf<TMixEditorToolbarButton>();
