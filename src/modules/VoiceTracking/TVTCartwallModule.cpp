/*
 * Declares the module under the ID VTCartwall; it has no behaviour of its own beyond TModule, so
 * its presence is what counts.
 */
#include "modules/VoiceTracking/TVTCartwallModule.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TVTCartwallModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TVTCartwallModule, TModule>(
      QStringLiteral("TVTCartwallModule"), {ClassIDAttribute(QStringLiteral("VTCartwall")),
                                            ClassDescriptionAttribute(QStringLiteral("Voice Tracking Cartwall"))});
  return info;
}
