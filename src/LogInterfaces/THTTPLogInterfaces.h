#pragma once

#include "LogInterfaces/ILogInterfaceKinds.h"
#include "LogInterfaces/TBaseLogInterface.h"

#include <QList>
#include <QPair>
#include <QUrl>

// The base of the outputs that report item starts and stops to a web server: a base URL, user and
// password for HTTP authentication and a list of parameters, each a name and a value template.
// Named "<description> - <base URL>", secrets of the URL left out.
class TBaseHTTPLogInterface : public TBaseLogInterface, public virtual IBaseHTTPLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseHTTPLogInterface(const Ref<IInstanceData>& iInstance);

  QString GetBaseURL() override { return ReadLocked(fBaseURL); }
  void SetBaseURL(const QString& iValue) override { SetFieldDefault(fBaseURL, iValue); }
  QString GetUser() override { return ReadLocked(fUser); }
  void SetUser(const QString& iValue) override { SetFieldDefault(fUser, iValue); }
  QString GetPassword() override { return ReadLocked(fPassword); }
  void SetPassword(const QString& iValue) override { SetFieldDefault(fPassword, iValue); }
  Ref<IStrings> GetParameters() override;
  void SetParameters(const Ref<IStrings>& iValue) override;
  bool GetOnStart() override { return ReadLocked(fOnStart); }
  void SetOnStart(bool iValue) override { SetFieldDefault(fOnStart, iValue); }
  bool GetOnStop() override { return ReadLocked(fOnStop); }
  void SetOnStop(bool iValue) override { SetFieldDefault(fOnStop, iValue); }
  bool GetUTF8Encoding() override { return ReadLocked(fUTF8Encoding); }
  void SetUTF8Encoding(bool iValue) override { SetFieldDefault(fUTF8Encoding, iValue); }

  QString fBaseURL;
  QString fUser;
  QString fPassword;
  bool fOnStart = true;
  bool fOnStop = false;
  bool fUTF8Encoding = true;

protected:
  using TParameterValues = QList<QPair<QString, QString>>;

  QString DoGetCaption() override;
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
  void DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, TTimeValue iDuration,
                 const QString& iUniqueID) override;
  // The request of one event; the values are taken now, on the logger's thread.
  virtual void SendLogRequest(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration, const QString& iUniqueID) = 0;

  // Every parameter with its value expanded, in list order.
  TParameterValues ExpandParameters(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration,
                                    const QString& iUniqueID);
  // The base URL with user and password as its user information.
  QUrl RequestURL();

  // "Param0"/"Value0", "Param1"/"Value1", ... after the fields.
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  Ref<IStrings> fParameters;
};

// GET with the parameters as the query (replacing any query of the base URL), on a worker thread
// after the delay.
class THTTPGetLogInterface : public TBaseHTTPLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseHTTPLogInterface::TBaseHTTPLogInterface;

protected:
  void SendLogRequest(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration, const QString& iUniqueID) override;
};

// POST of the parameters as a URL-encoded form, on a worker thread after the delay.
class THTTPPostLogInterface : public TBaseHTTPLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseHTTPLogInterface::TBaseHTTPLogInterface;

protected:
  void SendLogRequest(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration, const QString& iUniqueID) override;
};

// POST of the parameters as a multipart form, at once and on the logger's thread (at most the read
// time-out); a failure is raised to the logger's list. Uses neither the delay nor the encoding.
class THTTPPostMultipartLogInterface : public TBaseHTTPLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseHTTPLogInterface::TBaseHTTPLogInterface;

protected:
  void SendLogRequest(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration, const QString& iUniqueID) override;
};
