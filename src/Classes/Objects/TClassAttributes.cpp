/*
 * Turns a class's declared attributes into one record and keeps it in a process-wide map. Of looks
 * the class up by address and calls ReadClassAttributes on a miss. Later calls return the same
 * record.
 */
#include "Classes/Objects/TClassAttributes.h"

#include "Classes/Objects/TInstanceObjectClass.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <map>
#include <mutex>

namespace {

TClassAttributes ReadClassAttributes(const TInstanceObjectClass& iClass) {
  TClassAttributes record;
  record.OtherIDs = MakeRef<TStringsAdapter>();
  // For single-valued kinds the last declaration wins, while alias IDs accumulate. Kinds not
  // tested here are skipped.
  for (const TAttribute& attribute : iClass.Attributes()) {
    if (attribute.Kind == kClassIDAttribute)
      record.ID = attribute.Value1.toString();
    else if (attribute.Kind == kOtherClassIDAttribute)
      record.OtherIDs->Add(attribute.Value1.toString());
    else if (attribute.Kind == kClassDescriptionAttribute)
      record.Description = Translate(attribute.Value1.toString().toUtf8().constData());
    else if (attribute.Kind == kClassCategoryAttribute)
      record.Category = Translate(attribute.Value1.toString().toUtf8().constData());
    else if (attribute.Kind == kClassPriorityAttribute)
      record.Priority = attribute.Value1.toInt();
    else if (attribute.Kind == kClassColorAttribute)
      record.Color = attribute.Value1.toInt();
  }
  return record;
}

}  // namespace

const TClassAttributes& TClassAttributes::Of(const TInstanceObjectClass& iClass) {
  static std::mutex mutex;
  // Node-based, so references handed out stay valid while other classes are added.
  static std::map<const TInstanceObjectClass*, TClassAttributes> cache;
  // Held during the read too, so racing first callers share one record. Nothing
  // ReadClassAttributes calls may call Of, since this mutex is not recursive.
  std::lock_guard lock(mutex);
  auto found = cache.find(&iClass);
  if (found == cache.end()) found = cache.emplace(&iClass, ReadClassAttributes(iClass)).first;
  return found->second;
}
