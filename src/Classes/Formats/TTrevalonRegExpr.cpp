/*
 * Searches text with PCRE2 and reports matches as positions in a QString. The setters only store
 * the pattern and its options; the first search afterwards fetches compiled code from a cache
 * shared by all objects. The engine works on a UTF-8 copy of the input, so fGroups holds byte
 * offsets, which MatchPos turns into UTF-16 indexes on request. ExecNext continues from the
 * offsets of the previous match, so it needs a successful search before it.
 */
#include "Classes/Formats/TTrevalonRegExpr.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

// Must precede the include: it makes the unsuffixed PCRE2 names stand for the 8-bit library, which
// takes the UTF-8 used here.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <mutex>
#include <utility>

// Owns one compiled pattern and frees it with the last shared_ptr. Code is still null when
// compilation fails, which pcre2_code_free accepts.
struct TCompiledRegExpr {
  pcre2_code* Code = nullptr;
  ~TCompiledRegExpr() { pcre2_code_free(Code); }
};

namespace {

// Compiled code is read-only once made, so any number of threads may match with one entry.
class TRegExprCache {
public:
  std::shared_ptr<const TCompiledRegExpr> Get(const QString& iPattern, std::uint32_t iOptions) {
    const auto key = std::make_pair(iPattern, iOptions);
    {
      std::lock_guard<std::mutex> guard(fLock);
      if (auto it = fEntries.find(key); it != fEntries.end()) return it->second;
    }
    // Compiled without the lock, so a long pattern does not hold up other threads. Two threads may
    // compile the same pattern at once; emplace keeps the first entry, and the second thread uses
    // its own equivalent code. Objects that hold an entry keep it alive when the cache is cleared.
    auto compiled = Compile(iPattern, iOptions);
    std::lock_guard<std::mutex> guard(fLock);
    // Patterns built from changing text must not grow the cache without end.
    if (fEntries.size() >= kMaxEntries) fEntries.clear();
    fEntries.emplace(key, compiled);
    return compiled;
  }

private:
  static constexpr std::size_t kMaxEntries = 1024;

  static std::shared_ptr<const TCompiledRegExpr> Compile(const QString& iPattern,
                                                         std::uint32_t iOptions) {
    const QByteArray pattern = iPattern.toUtf8();
    int errorCode = 0;
    // Counts bytes of the UTF-8 pattern, not characters, so the position in the message lies
    // further along when non-ASCII characters come before it.
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_shared<TCompiledRegExpr>();
    compiled->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                                   static_cast<PCRE2_SIZE>(pattern.size()), iOptions, &errorCode,
                                   &errorOffset, nullptr);
    if (!compiled->Code) {
      PCRE2_UCHAR message[256];
      pcre2_get_error_message(errorCode, message, sizeof message);
      throw ERegExprError(
          FormatText(Translate("Invalid regular expression \"%s\" at %d: %s"),
                     {iPattern, errorOffset, QString::fromUtf8(reinterpret_cast<const char*>(message))}));
    }
    // The JIT is an optimisation only; where it is unavailable the interpreter matches.
    pcre2_jit_compile(compiled->Code, PCRE2_JIT_COMPLETE);
    return compiled;
  }

  std::mutex fLock;
  std::map<std::pair<QString, std::uint32_t>, std::shared_ptr<const TCompiledRegExpr>> fEntries;
};

TRegExprCache& RegExprCache() {
  static TRegExprCache cache;
  return cache;
}

struct TMatchDataDeleter {
  void operator()(pcre2_match_data* iData) const { pcre2_match_data_free(iData); }
};

// Limits of the interpreter when it stands in for the JIT: 10 million steps (the library's default)
// and 64 MiB of backtracking memory instead of the default 20 GB. Read-only once made, so every
// thread may pass it to a search.
pcre2_match_context* InterpreterMatchContext() {
  static pcre2_match_context* const context = [] {
    pcre2_match_context* made = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(made, 10'000'000);
    // The limit is given in KiB: 64 * 1024 KiB is 64 MiB.
    pcre2_set_heap_limit(made, 64 * 1024);
    return made;
  }();
  return context;
}

}  // namespace

void TTrevalonRegExpr::Reset() {
  // The compiled code depends on the pattern and on every modifier, so changing one of them drops
  // it along with the old match. Nothing is compiled here; a faulty pattern is reported by the
  // next search.
  fCompiled.reset();
  fGroups.clear();
}

void TTrevalonRegExpr::SetExpression(const QString& iExpression) {
  fExpression = iExpression;
  Reset();
}

void TTrevalonRegExpr::SetModifierG(bool iGreedy) {
  fGreedy = iGreedy;
  Reset();
}

void TTrevalonRegExpr::SetModifierI(bool iIgnoreCase) {
  fIgnoreCase = iIgnoreCase;
  Reset();
}

void TTrevalonRegExpr::SetModifierS(bool iDotAll) {
  fDotAll = iDotAll;
  Reset();
}

void TTrevalonRegExpr::SetModifierM(bool iMultiLine) {
  fMultiLine = iMultiLine;
  Reset();
}

void TTrevalonRegExpr::SetInputString(const QString& iInput) {
  fInput = iInput;
  fInputUtf8 = iInput.toUtf8();
  // The old offsets and the remembered index belong to the previous text and must go. fCompiled
  // stays, so one pattern can search many texts without another cache lookup.
  fGroups.clear();
  fIndexedByte = 0;
  fIndexedUnits = 0;
}

bool TTrevalonRegExpr::Exec() { return Search(0); }

bool TTrevalonRegExpr::Exec(const QString& iInput) {
  SetInputString(iInput);
  return Search(0);
}

bool TTrevalonRegExpr::ExecNext() {
  // Without a previous match there is no place to continue from. A failed search also empties
  // fGroups, so a loop over ExecNext ends and stays ended until a new Exec.
  if (fGroups.empty()) return false;
  std::size_t start = fGroups[1];
  // Searching again from the end of an empty match would find the same one forever. For "x*" on
  // "éa", the match at byte 0 is empty, and skipping both bytes of "é" makes the next search start
  // at byte 2.
  if (fGroups[0] == fGroups[1]) {
    if (start >= static_cast<std::size_t>(fInputUtf8.size())) return false;
    // Step over one whole UTF-8 character.
    ++start;
    while (start < static_cast<std::size_t>(fInputUtf8.size()) &&
           (static_cast<unsigned char>(fInputUtf8[qsizetype(start)]) & 0xC0) == 0x80)
      ++start;
  }
  return Search(start);
}

bool TTrevalonRegExpr::Matches(const QString& iPattern) {
  SetExpression(iPattern);
  return Exec();
}

bool TTrevalonRegExpr::Matches(const QString& iPattern, const QString& iText) {
  SetExpression(iPattern);
  return Exec(iText);
}

bool TTrevalonRegExpr::Search(std::size_t iStartByte) {
  // Cleared first, so a search that finds nothing or throws leaves no results of an earlier one
  // behind.
  fGroups.clear();
  if (!fCompiled) {
    std::uint32_t options = PCRE2_UTF;
    if (!fGreedy) options |= PCRE2_UNGREEDY;
    if (fIgnoreCase) options |= PCRE2_CASELESS;
    if (fDotAll) options |= PCRE2_DOTALL;
    if (fMultiLine) options |= PCRE2_MULTILINE;
    fCompiled = RegExprCache().Get(fExpression, options);
  }
  std::unique_ptr<pcre2_match_data, TMatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(fCompiled->Code, nullptr));
  // The whole text is passed with a start offset rather than cut off there, so "^" and lookbehind
  // still see what comes before. The UTF-8 check is skipped because toUtf8 gives well-formed
  // bytes, which requires iStartByte to lie on a character boundary.
  const auto match = [&](std::uint32_t iOptions, pcre2_match_context* iContext) {
    return pcre2_match(fCompiled->Code, reinterpret_cast<PCRE2_SPTR>(fInputUtf8.constData()),
                       static_cast<PCRE2_SIZE>(fInputUtf8.size()), iStartByte, PCRE2_NO_UTF_CHECK | iOptions,
                       data.get(), iContext);
  };
  int result = match(0, nullptr);
  // The JIT's stack runs out on long texts for patterns such as "(?:a|b)*$"; the interpreter keeps
  // its backtracking on the heap, within the limits of InterpreterMatchContext.
  if (result == PCRE2_ERROR_JIT_STACKLIMIT) result = match(PCRE2_NO_JIT, InterpreterMatchContext());
  if (result == PCRE2_ERROR_NOMATCH) return false;
  if (result < 0) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(result, message, sizeof message);
    throw ERegExprError(FormatText(Translate("Regular expression \"%s\" cannot search the text: %s"),
                                   {fExpression, QString::fromUtf8(reinterpret_cast<const char*>(message))}));
  }
  const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
  const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
  // The match data was sized from the pattern, so every group has a pair, even one that took no
  // part. "(a)|(b)" on "b" gives three pairs, group 1 being PCRE2_UNSET, and SubExprMatchCount
  // returns 2.
  fGroups.assign(vector, vector + 2 * pairs);
  return true;
}

int TTrevalonRegExpr::SubExprMatchCount() const {
  return fGroups.empty() ? -1 : static_cast<int>(fGroups.size() / 2) - 1;
}

qsizetype TTrevalonRegExpr::CodeUnitsBetween(std::size_t iFrom, std::size_t iTo) const {
  // Every character but a continuation byte starts one code unit; four-byte characters take two.
  // The bytes are the UTF-8 of a QString, so they are well formed.
  qsizetype units = 0;
  for (std::size_t i = iFrom; i < iTo; ++i) {
    const auto byte = static_cast<unsigned char>(fInputUtf8[qsizetype(i)]);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

int TTrevalonRegExpr::IndexOfByte(std::size_t iByte) const {
  // Counting can only go forward, so an earlier offset starts again from the beginning. For
  // "aé😀b", byte 7 is index 4: one unit each for "a" and "é", two for the emoji. This updates the
  // object even though the method is const.
  if (iByte < fIndexedByte) {
    fIndexedByte = 0;
    fIndexedUnits = 0;
  }
  fIndexedUnits += CodeUnitsBetween(fIndexedByte, iByte);
  fIndexedByte = iByte;
  return static_cast<int>(fIndexedUnits);
}

QString TTrevalonRegExpr::Match(int iGroup) const {
  const auto group = static_cast<std::size_t>(iGroup);
  // The range test comes before the access and also covers the state without a match, when fGroups
  // is empty.
  if (iGroup < 0 || 2 * group + 1 >= fGroups.size() || fGroups[2 * group] == PCRE2_UNSET)
    return {};
  return QString::fromUtf8(fInputUtf8.constData() + fGroups[2 * group],
                           qsizetype(fGroups[2 * group + 1] - fGroups[2 * group]));
}

int TTrevalonRegExpr::MatchPos(int iGroup) const {
  const auto group = static_cast<std::size_t>(iGroup);
  if (iGroup < 0 || 2 * group + 1 >= fGroups.size() || fGroups[2 * group] == PCRE2_UNSET)
    return -1;
  return IndexOfByte(fGroups[2 * group]);
}

// Measured on the converted text, so the length is in UTF-16 code units like MatchPos, and 0 for a
// group that took no part.
int TTrevalonRegExpr::MatchLen(int iGroup) const { return static_cast<int>(Match(iGroup).size()); }
