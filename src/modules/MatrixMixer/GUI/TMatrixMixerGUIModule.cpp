#include "modules/MatrixMixer/GUI/TMatrixMixerGUIModule.h"

#include "modules/MatrixMixer/GUI/TMatrixMixerMainForm.h"

#include "GUI/FormAttributes.h"
#include "GUI/IHelperFormAdapter.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TMatrixMixerGUIModule::ClassInfo() {
  // The module's name and ID: the program knows one matrix mixer, whichever half a build links.
  const TInstanceObjectClass& mixer = TMatrixMixerModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TMatrixMixerGUIModule, TMatrixMixerModule>(
      mixer.Name(),
      {ClassIDAttribute(mixer.ClassID()), ClassDescriptionAttribute(QStringLiteral("Matrix Mixer")),
       ProvidesFormAttribute(kHelperWindowClasses, TMatrixMixerMainForm::FormClassInfo(), 0)});
  return info;
}
