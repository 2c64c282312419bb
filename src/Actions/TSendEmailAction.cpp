/*
 * Sends one e-mail when the action runs. The recipient, subject and body are persistent fields;
 * the run works on copies of the subject and body, so expanding them leaves the stored templates
 * intact for the next run.
 */
#include "Actions/TSendEmailAction.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

const TInstanceObjectClass& TSendEmailAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSendEmailAction, TBaseAction>(
      QStringLiteral("TSendEmailAction"),
      {ClassIDAttribute(QStringLiteral("SendEmail")), ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("Send e-mail")),
       PersistentFieldsAttribute({
           PersistentString(&TSendEmailAction::fRecipient, QStringLiteral("Recipient")),
           PersistentString(&TSendEmailAction::fSubject, QStringLiteral("Subject")),
           PersistentString(&TSendEmailAction::fBody, QStringLiteral("Body")),
       })});
  return info;
}

TSendEmailAction::TSendEmailAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// Both parameters stay unnamed because neither the playlist nor the run's offset affects a mail.
void TSendEmailAction::DoExecute(int, int) {
  QString subject = fSubject;
  QString body = fBody;
  if (GetOptions().Contains(aoUseVariables)) {
    TTemplateInputs inputs;
    // One clock reading serves both expansions, so the subject and the body cannot show different
    // times. The recipient is never expanded.
    inputs.Value = Instance()->FakeNow();
    subject = ExpandTextTemplate(subject, Instance(), nullptr, inputs);
    body = ExpandTextTemplate(body, Instance(), nullptr, inputs);
  }
  SendEmail(Instance(), fRecipient, subject, body);
}
