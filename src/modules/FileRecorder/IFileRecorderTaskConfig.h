#pragma once

#include "Classes/Serialization/ISerializable.h"

class IBassFileEncoderSettings;

// What a recording task records: the input "FileRecorder_Input<n>" (1 to 8), the output file name
// (a text template expanded with the task's start time), an optional recording ID that stop
// requests name, a duration limit in seconds (0: until stopped), the file format (the task's own
// when overridden, else the audio module's default) and an optional copy's file name (a template
// too). Any thread; guarded by the object's lock.
class IFileRecorderTaskConfig : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{F1C0D699-7EDA-46FE-888A-8A775F483A8A}"_guid;

  virtual int GetInputNumber() = 0;
  virtual void SetInputNumber(int iValue) = 0;
  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  virtual QString GetRecordingID() = 0;
  virtual void SetRecordingID(const QString& iValue) = 0;
  virtual int GetDuration() = 0;
  virtual void SetDuration(int iValue) = 0;
  virtual bool GetEncoderSettingsOverride() = 0;
  virtual void SetEncoderSettingsOverride(bool iValue) = 0;
  // Always present; it shares the configuration's lock.
  virtual Ref<IBassFileEncoderSettings> GetEncoderSettings() = 0;
  virtual QString GetCopyFilename() = 0;
  virtual void SetCopyFilename(const QString& iValue) = 0;
};
