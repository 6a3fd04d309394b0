// Searches of the storage's folders.
#include "files/search.h"

#include <algorithm>

#include "kernel/text.h"

namespace fs = std::filesystem;

namespace unit {

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
  const std::u16string p = UpperCase(pattern);
  const std::u16string n = UpperCase(name);
  // Matching with one step back to the last '*': linear in practice, and never recursive.
  size_t pi = 0, ni = 0, star = std::u16string::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      star = pi++;
      resume = ni;
    } else if (star != std::u16string::npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  // "*.*" is every name, those without a dot too.
  if (pi + 2 == p.size() && p[pi] == u'.' && p[pi + 1] == u'*') return true;
  return pi == p.size();
}

std::vector<fs::path> FileSearch::Matching(const fs::path& folder, std::u16string_view pattern) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (MatchesPattern(pattern, ToUtf16(it->path().filename().string()))) found.push_back(it->path());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace unit
