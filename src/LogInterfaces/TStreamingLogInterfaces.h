#pragma once

#include "LogInterfaces/ILogInterfaceKinds.h"
#include "LogInterfaces/TBaseLogInterface.h"

// The base of the outputs that set the song title of a stream through the streaming server's
// administration request at every item start, at once or after the delay. Delayed titles wait as
// "TITLEUPDATE" messages in the object's own queue, each for its own delay, so all of them are sent
// in order; those still waiting when the object goes are dropped. Named "<description> - <URL>".
class TBaseStreamingLogInterface : public TBaseLogInterface, public virtual IBaseStreamingLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseStreamingLogInterface(const Ref<IInstanceData>& iInstance);

  QString fURL;
  QString fPassword;
  QString fLogFormat;

protected:
  QString DoGetCaption() override;
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  bool CreatesQueueOnDemand() const override { return true; }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // One administration request for the title, handed to a worker thread.
  virtual void SendTitle(const QString& iTitle) = 0;
};

// Shoutcast: "/admin.cgi?mode=updinfo&pass=...&song=..." in the 8-bit code page.
class TShoutcastLogInterface : public TBaseStreamingLogInterface, public virtual IShoutcastLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseStreamingLogInterface::TBaseStreamingLogInterface;

protected:
  void SendTitle(const QString& iTitle) override;
};

// Icecast 2: "/admin/metadata?charset=UTF-8&mode=updinfo&mount=/...&song=..." with user and password
// as HTTP authentication.
class TIcecast2LogInterface : public TBaseStreamingLogInterface, public virtual IIcecast2LogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TIcecast2LogInterface(const Ref<IInstanceData>& iInstance);

  QString fMount;
  QString fUser;

protected:
  void SendTitle(const QString& iTitle) override;
};
