#pragma once

#include "modules/Encoder/IBassEncEncoderConnection.h"
#include "modules/Encoder/TBaseEncoderConnection.h"

// The base of connections that hand their audio to a command-line encoder (streaming-server
// sources, the built-in server): the server address, the format, the bit rate and the stream's
// descriptive fields, and the command line that starts the encoder. The encoded signal is always
// stereo: one region of the encoder's mix, or the sum of the chosen regions, on two channels.
class TBaseBassEncEncoderConnection : public TBaseEncoderConnection, public virtual IBassEncEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseBassEncEncoderConnection(const Ref<IInstanceData>& iInstance);

  QString GetHostname() override { return ReadLocked(fHostname); }
  void SetHostname(const QString& iValue) override { SetField(fHostname, cdECConnectionDetails, iValue); }
  int GetPort() override { return ReadLocked(fPort); }
  void SetPort(int iValue) override { SetField(fPort, cdECConnectionDetails, iValue); }
  TBassStreamingFormat GetAudioFormat() override { return ReadLocked(fAudioFormat); }
  void SetAudioFormat(TBassStreamingFormat iValue) override { SetField(fAudioFormat, cdECConnectionDetails, iValue); }
  int GetBitrate() override { return ReadLocked(fBitrate); }
  void SetBitrate(int iValue) override { SetField(fBitrate, cdECConnectionDetails, iValue); }
  TAudioMode GetMode() override { return ReadLocked(fMode); }
  void SetMode(TAudioMode iValue) override { SetField(fMode, cdECConnectionDetails, iValue); }
  QString GetEncoderOptions() override { return ReadLocked(fEncoderOptions); }
  void SetEncoderOptions(const QString& iValue) override { SetField(fEncoderOptions, cdECConnectionDetails, iValue); }
  QString GetMimeType() override { return ReadLocked(fMimeType); }
  void SetMimeType(const QString& iValue) override { SetField(fMimeType, cdECConnectionDetails, iValue); }
  QString GetTitle() override { return ReadLocked(fTitle); }
  void SetTitle(const QString& iValue) override { SetField(fTitle, cdECConnectionDetails, iValue); }
  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetField(fURL, cdECConnectionDetails, iValue); }
  QString GetGenre() override { return ReadLocked(fGenre); }
  void SetGenre(const QString& iValue) override { SetField(fGenre, cdECConnectionDetails, iValue); }
  QString GetAIM() override { return ReadLocked(fAIM); }
  void SetAIM(const QString& iValue) override { SetField(fAIM, cdECConnectionDetails, iValue); }
  QString GetIRC() override { return ReadLocked(fIRC); }
  void SetIRC(const QString& iValue) override { SetField(fIRC, cdECConnectionDetails, iValue); }
  QString GetICQ() override { return ReadLocked(fICQ); }
  void SetICQ(const QString& iValue) override { SetField(fICQ, cdECConnectionDetails, iValue); }
  QString GetDescription() override { return ReadLocked(fDescription); }
  void SetDescription(const QString& iValue) override { SetField(fDescription, cdECConnectionDetails, iValue); }
  bool GetCountListeners() override { return ReadLocked(fCountListeners); }
  void SetCountListeners(bool iValue) override { SetField(fCountListeners, cdECConnectionDetails, iValue); }
  // All four formats; kinds that take fewer narrow it.
  TBassStreamingFormats GetAllowedAudioFormats() override;

  // The encoder's command line for the current settings: it reads raw 16-bit stereo PCM at the
  // stream's rate from standard input ("-") and writes the compressed stream to standard output.
  // Empty parts keep their blanks. Raises when the stream's rate cannot be read.
  QString BuildCommandLine();
  // The stream's content type: the format's, or the MIME type of a custom command.
  QString GetContentType();

protected:
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // What makes the settings unusable, empty when nothing does: a port outside 1 to 65535, a format
  // or mode whose text was not known when read, a bit rate of a built-in format not above 0. Kinds
  // add their own. Under the lock.
  virtual QString SettingsError();
  // At the start of a connection: a fault of the settings is logged once as an error and the
  // connection goes to ecsError without trying (no retry can mend it); false then.
  bool CheckSettings();

private:
  // The format and mode texts of the last read that name no format or mode.
  QStringList fUnknownTexts;
  QString fHostname;
  int fPort = 8000;
  TBassStreamingFormat fAudioFormat = sfMP3;
  int fBitrate = 128;
  TAudioMode fMode = amJointStereo;
  QString fEncoderOptions;
  QString fMimeType;
  QString fTitle;
  QString fURL;
  QString fGenre;
  QString fAIM;
  QString fIRC;
  QString fICQ;
  QString fDescription;
  bool fCountListeners = true;
};
