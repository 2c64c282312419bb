/*
 * Declares which fields of a recording task's configuration are stored and under which names, and
 * ties the nested encoder settings to the configuration's own mutex. The constructor creates those
 * settings, applies the field defaults and then shares the lock; SetMutex repeats the sharing for
 * a new mutex.
 */
#include "modules/FileRecorder/TFileRecorderTaskConfig.h"

#include "modules/Audio/TBassFileEncoderSettings.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TFileRecorderTaskConfig::ClassInfo() {
  using T = TFileRecorderTaskConfig;
  // The quoted names are the storage keys, so renaming one loses that value in configurations
  // already stored. Only InputNumber states a default, 1.
  static const auto info = TInstanceObjectClass::Declare<T, TSerializableObject>(
      QStringLiteral("TFileRecorderTaskConfig"),
      {ClassDescriptionAttribute(QStringLiteral("Recording Task")),
       PersistentFieldsAttribute({PersistentInteger(&T::fInputNumber, QStringLiteral("InputNumber"), 1),
                                  PersistentString(&T::fFilename, QStringLiteral("Filename")),
                                  PersistentString(&T::fRecordingID, QStringLiteral("RecordingID")),
                                  PersistentInteger(&T::fDuration, QStringLiteral("Duration")),
                                  PersistentBoolean(&T::fEncoderSettingsOverride,
                                                    QStringLiteral("EncoderSettingsOverride")),
                                  PersistentSerializable(&T::fEncoderSettings, QStringLiteral("EncoderSettings")),
                                  PersistentString(&T::fCopyFilename, QStringLiteral("CopyFilename"))})});
  return info;
}

TFileRecorderTaskConfig::TFileRecorderTaskConfig(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance), fEncoderSettings(MakeRef<TBassFileEncoderSettings>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  fEncoderSettings->SetSharedLock(Mutex());
}

void TFileRecorderTaskConfig::SetMutex(const Ref<IMutex>& iMutex) {
  TSerializableObject::SetMutex(iMutex);
  // Without this the settings would keep the old mutex and no longer lock together with the
  // configuration. The test skips it while there are no settings.
  if (fEncoderSettings) fEncoderSettings->SetSharedLock(iMutex);
}
