/*
 * Looks up the encoder through the instance's encoder module and hands it out only when it exists,
 * so callers can use the result without a null check.
 */
#include "modules/Encoder/GUI/EncoderPageTools.h"

#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderModule.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/InstanceTools.h"

Ref<IBassStreamingEncoder> InstanceEncoder(const Ref<IInstanceData>& iInstance, const QString& iMissing) {
  const Ref<IEncoderModule> module = GetModule<IEncoderModule>(iInstance, false);
  const Ref<IBassStreamingEncoder> encoder = module ? module->GetEncoder() : Ref<IBassStreamingEncoder>();
  // A missing module and a module without an encoder end in the same message.
  if (!encoder) throw Exception(iMissing.isEmpty() ? Translate("Encoder not available") : iMissing);
  return encoder;
}
