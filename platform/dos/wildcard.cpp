/*
 * Splits pattern and name at their last dot and matches the two parts separately, without regard
 * to ASCII letter case. Both parts must match, so a pattern without a dot finds only names whose
 * extension is empty.
 */
#include "platform/dos/wildcard.h"

namespace platform::dos {
namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Matches one part (name or extension) the DOS way: * takes any run, ? one
// character or, at the part's end, none.
bool MatchPart(const char* p, const char* t) {
  for (;; ++p, ++t) {
    if (*p == '\0') return *t == '\0';
    if (*p == '*') {
      // The star tries every tail of the text, the empty one included, before it gives up: for *B
      // against AB, AB and then B are tried and the second fits.
      for (const char* rest = t;; ++rest) {
        if (MatchPart(p + 1, rest)) return true;
        if (*rest == '\0') return false;
      }
    }
    if (*p == '?') {
      if (*t == '\0') return MatchPart(p + 1, t);
      continue;
    }
    if (*t == '\0' || Fold(*p) != Fold(*t)) return false;
  }
}

void SplitExtension(const std::string& name, std::string& base, std::string& ext) {
  // The last dot counts: A.B.C gives base A.B and extension C.
  auto dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::string pb, pe, nb, ne;
  SplitExtension(pattern, pb, pe);
  SplitExtension(name, nb, ne);
  return MatchPart(pb.c_str(), nb.c_str()) && MatchPart(pe.c_str(), ne.c_str());
}

}  // namespace platform::dos
