#pragma once

#include "modules/Encoder/IBassEncEncoderConnection.h"

// The built-in stream server: listeners connect to the program itself on the connection's port.
class IInternalServerEncoderConnection : public virtual IBassEncEncoderConnection {
public:
  static constexpr TGUID IID = "{87AF6923-7651-46DF-89F7-4E9F5438DBDF}"_guid;
};

// One more playback device that plays the encoder's programme.
class ILocalAudioEncoderConnection : public virtual IEncoderConnection {
public:
  static constexpr TGUID IID = "{E5B7E65D-867B-4BC6-82E7-1C92040C7D22}"_guid;

  // The ID of a playback device of the instance.
  virtual QString GetPlaybackDevice() = 0;
  virtual void SetPlaybackDevice(const QString& iValue) = 0;
};

class IFileEncoderSettings;

// The programme recorded into a series of files, named by a template at each file's start and
// split after a number of minutes.
class IAircheckEncoderConnection : public virtual IEncoderConnection {
public:
  static constexpr TGUID IID = "{5DB3EEFC-A63E-42D3-9CD6-2C11C3528DB9}"_guid;

  virtual QString GetDirectory() = 0;
  virtual void SetDirectory(const QString& iValue) = 0;
  virtual QString GetFilenameFormat() = 0;
  virtual void SetFilenameFormat(const QString& iValue) = 0;
  // Minutes per file; 0: one file as long as the connection runs.
  virtual int GetSplitDuration() = 0;
  virtual void SetSplitDuration(int iValue) = 0;
  virtual Ref<IFileEncoderSettings> GetEncoderSettings() = 0;
};
