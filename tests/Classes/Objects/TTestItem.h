/*
 * Gives tests a small observed object whose setters hand each new value to the base class together
 * with the bit that marks it.
 */
#pragma once

#include "Classes/Objects/TUpdateObject.h"

// An update object with two fields, the smallest subject for observation tests.
class TTestItem : public TUpdateObject {
public:
  // Separate bits, so changes made in one update can be combined: title and length together give
  // 3.
  static constexpr std::uint32_t kTitleChanged = 1;
  static constexpr std::uint32_t kLengthChanged = 2;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TUpdateObject::TUpdateObject;

  QString Title() { return ReadLocked(fTitle); }
  void SetTitle(const QString& iTitle) { SetField(fTitle, kTitleChanged, iTitle); }
  double Length() { return ReadLocked(fLength); }
  void SetLength(double iLength) { SetFloatField(fLength, kLengthChanged, iLength); }
  void SetChangeMessage(const QString& iType) { fChangeMessage = iType; }
  void Delete() { MarkDeleting(); }

private:
  QString fTitle;
  double fLength = 0;
};
