#pragma once

#include "modules/Audio/BassTypes.h"
#include "modules/Encoder/IEncoderConnection.h"

// A connection that compresses through a command-line encoder (lame, oggenc, opusenc or the
// user's own command): its server, format and stream fields. Every setter of a changed value
// restarts an active connection.
class IBassEncEncoderConnection : public virtual IEncoderConnection {
public:
  static constexpr TGUID IID = "{CC741C76-F7DB-45F0-92FB-2901DA6968EC}"_guid;

  virtual QString GetHostname() = 0;
  virtual void SetHostname(const QString& iValue) = 0;
  virtual int GetPort() = 0;
  virtual void SetPort(int iValue) = 0;
  virtual TBassStreamingFormat GetAudioFormat() = 0;
  virtual void SetAudioFormat(TBassStreamingFormat iValue) = 0;
  virtual int GetBitrate() = 0;
  virtual void SetBitrate(int iValue) = 0;
  virtual TAudioMode GetMode() = 0;
  virtual void SetMode(TAudioMode iValue) = 0;
  virtual QString GetEncoderOptions() = 0;
  virtual void SetEncoderOptions(const QString& iValue) = 0;
  virtual QString GetMimeType() = 0;
  virtual void SetMimeType(const QString& iValue) = 0;
  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString& iValue) = 0;
  virtual QString GetURL() = 0;
  virtual void SetURL(const QString& iValue) = 0;
  virtual QString GetGenre() = 0;
  virtual void SetGenre(const QString& iValue) = 0;
  virtual QString GetAIM() = 0;
  virtual void SetAIM(const QString& iValue) = 0;
  virtual QString GetIRC() = 0;
  virtual void SetIRC(const QString& iValue) = 0;
  virtual QString GetICQ() = 0;
  virtual void SetICQ(const QString& iValue) = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iValue) = 0;
  virtual bool GetCountListeners() = 0;
  virtual void SetCountListeners(bool iValue) = 0;
  // The formats the configuration offers for this kind of connection.
  virtual TBassStreamingFormats GetAllowedAudioFormats() = 0;
};
