#pragma once

#include "Classes/Base/EFileError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"

// Failures of the format layer: list indexes, sorted-list misuse, XML and JSON errors (files: EFileError).
class EListError : public Exception {
public:
  using Exception::Exception;
};

class EXMLError : public Exception {
public:
  using Exception::Exception;
};

class EJSONError : public Exception {
public:
  using Exception::Exception;
};

class ERegExprError : public Exception {
public:
  using Exception::Exception;
};

// An enumeration routine met a type that is not an enumeration, or an empty byte set.
class EEnumError : public Exception {
public:
  using Exception::Exception;
};
