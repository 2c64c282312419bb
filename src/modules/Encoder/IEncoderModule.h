#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IBassStreamingEncoder;

// The encoder module as others reach it (GetModule<IEncoderModule>).
class IEncoderModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{B8F6249C-A028-4401-8486-967B42DC0645}"_guid;

  // The instance's encoder; none in an instance without audio.
  virtual Ref<IBassStreamingEncoder> GetEncoder() = 0;
};
