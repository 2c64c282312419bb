#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

#include <cstdint>

// One running recording: a record input played through a mixer of its own into a file encoder.
// Its observers get "ENCODER_DIED" when the encoder ends by itself (its program ended or failed,
// or its duration limit was reached). Releasing the last reference ends the recording.
class IBassFileEncoderHandler : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{81B7D2C8-395A-4522-864A-31BBFC21BEEF}"_guid;

  // The file being written, with the extension the encoder may have added.
  virtual QString GetFilename() = 0;
  // The process clock's millisecond ticks when the encoder started.
  virtual std::int64_t GetStartTS() = 0;
  // Seconds of audio the encoder has been given.
  virtual TTimeValue GetDuration() = 0;
};

inline const QString kEncoderDiedMessage = QStringLiteral("ENCODER_DIED");
