/*
 * Holds a template's texts and its rule list behind one lock. Text getters read under that lock
 * and the setters go through the base class's field setter, while the rules are changed through
 * the list itself.
 */
#pragma once

#include "DB/IDBTransitionTemplate.h"
#include "Classes/Serialization/TSerializableObject.h"

// A transition template (see IDBTransitionTemplate): the element "TDBTransitionTemplate" with
// "Class" (the class name), "Name" and "Description", and "Rules" when it has rules.
class TDBTransitionTemplate : public TSerializableObject, public virtual IDBTransitionTemplate {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBTransitionTemplate(const Ref<IInstanceData>& iInstance);

  QString GetID() override { return ReadLocked(fID); }
  void SetID(const QString& iValue) override { SetFieldDefault(fID, iValue); }
  QString GetName() override { return ReadLocked(fName); }
  void SetName(const QString& iValue) override { SetFieldDefault(fName, iValue); }
  QString GetDescription() override { return ReadLocked(fDescription); }
  void SetDescription(const QString& iValue) override { SetFieldDefault(fDescription, iValue); }
  // Hands out the template's own list and not a copy, so changes made through it are changes to
  // the template.
  Ref<IDBTransitionRuleList> GetRules() override { return fRules; }

protected:
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  // Not among the persistent fields that ClassInfo declares, unlike the name and the description.
  QString fID;
  QString fName;
  QString fDescription;
  Ref<IDBTransitionRuleList> fRules;
};
