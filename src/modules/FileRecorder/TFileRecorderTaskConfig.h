/*
 * Holds the values of one recording task behind getters and setters. Plain values are read with
 * ReadLocked and written with SetFieldDefault, while the encoder settings are a nested object that
 * shares this object's lock. ClassInfo ties the same fields to their stored names.
 */
#pragma once

#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "modules/Audio/IFileEncoder.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <cstdint>

// A recording task's configuration ("Recording Task"): stored as the start action's element
// "TaskConfig", the file format as its nested element "EncoderSettings".
class TFileRecorderTaskConfig : public TSerializableObject, public virtual IFileRecorderTaskConfig {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TFileRecorderTaskConfig(const Ref<IInstanceData>& iInstance);

  int GetInputNumber() override { return ReadLocked(fInputNumber); }
  void SetInputNumber(int iValue) override { SetFieldDefault(fInputNumber, iValue); }
  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetFieldDefault(fFilename, iValue); }
  QString GetRecordingID() override { return ReadLocked(fRecordingID); }
  void SetRecordingID(const QString& iValue) override { SetFieldDefault(fRecordingID, iValue); }
  int GetDuration() override { return ReadLocked(fDuration); }
  void SetDuration(int iValue) override { SetFieldDefault(fDuration, iValue); }
  bool GetEncoderSettingsOverride() override { return ReadLocked(fEncoderSettingsOverride); }
  void SetEncoderSettingsOverride(bool iValue) override { SetFieldDefault(fEncoderSettingsOverride, iValue); }
  // Hands out the live nested object, not a copy, so changes a caller makes to it change this
  // configuration. No setter here replaces the reference.
  Ref<IBassFileEncoderSettings> GetEncoderSettings() override { return fEncoderSettings; }
  QString GetCopyFilename() override { return ReadLocked(fCopyFilename); }
  void SetCopyFilename(const QString& iValue) override { SetFieldDefault(fCopyFilename, iValue); }

protected:
  // Passes a new mutex on to the encoder settings, so that both stay under one lock.
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  // The same 1 is the declared default of the stored field InputNumber; change both together.
  std::int32_t fInputNumber = 1;
  QString fFilename;
  QString fRecordingID;
  std::int32_t fDuration = 0;
  bool fEncoderSettingsOverride = false;
  Ref<IBassFileEncoderSettings> fEncoderSettings;
  QString fCopyFilename;
};
