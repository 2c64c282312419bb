/*
 * Answers questions about a format's extensions from the list GetExtensions returns, fetched anew
 * on each call; a missing list gives the same answers as an empty one.
 */
#include "Classes/Instance/IFileStorageClass.h"

#include "Classes/Formats/IStrings.h"

bool IFileStorageClass::SupportsExtension(const QString& iExtension) {
  const Ref<IStrings> extensions = GetExtensions();
  for (int i = 0; extensions && i < extensions->GetCount(); ++i)
    if (extensions->GetItem(i).compare(iExtension, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString IFileStorageClass::GetDefaultExtension() {
  const Ref<IStrings> extensions = GetExtensions();
  return extensions && extensions->GetCount() > 0 ? extensions->GetItem(0) : QString();
}
