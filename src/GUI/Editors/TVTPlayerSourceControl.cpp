/*
 * Declares the recorder's player class once, on first use, with the plain source control as base.
 */
#include "GUI/Editors/TVTPlayerSourceControl.h"

const TInstanceObjectClass& TVTPlayerSourceControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TVTPlayerSourceControl, TBaseSourceControl>(
      QStringLiteral("TVTPlayerSourceControl"), {});
  return info;
}
