#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

// "SendEmail": one mail through the configured SMTP server (an empty recipient: the configured
// default one). With aoUseVariables, subject and body are expanded for the instance clock itself:
// no time offset applies to a mail.
class TSendEmailAction : public TBaseAction, public virtual ISendEmailAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSendEmailAction(const Ref<IInstanceData>& iInstance);

  QString GetRecipient() override { return ReadLocked(fRecipient); }
  void SetRecipient(const QString& iValue) override { SetFieldDefault(fRecipient, iValue); }
  QString GetSubject() override { return ReadLocked(fSubject); }
  void SetSubject(const QString& iValue) override { SetFieldDefault(fSubject, iValue); }
  QString GetBody() override { return ReadLocked(fBody); }
  void SetBody(const QString& iValue) override { SetFieldDefault(fBody, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  QString fRecipient;
  QString fSubject;
  QString fBody;
};
