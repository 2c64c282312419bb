/*
 * Begins the list's read on construction and ends it on destruction.
 */
#include "Classes/Lists/TBaseListEnumerator.h"

TBaseListEnumerator::TBaseListEnumerator(const Ref<IBaseList>& iList) : fList(iList) { fList->BeginRead(); }

TBaseListEnumerator::~TBaseListEnumerator() { fList->EndRead(); }
