#include "platform/win32/host_names.h"

#include <map>
#include <optional>

#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

struct Remembered {
  std::wstring wide;
  bool ambiguous = false;
};

// Keyed by the rendering in ASCII upper case, as the editor may upper-case
// a path it was given.
std::map<std::string, Remembered>& Table() {
  static std::map<std::string, Remembered> table;
  return table;
}

std::string Key(std::string_view text) {
  std::string key(text);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

void Remember(std::string_view text, std::wstring_view wide) {
  auto [it, added] = Table().try_emplace(Key(text), Remembered{std::wstring(wide)});
  if (!added && it->second.wide != wide) {
    // Windows compares names without regard to case too; only a real
    // difference makes the rendering ambiguous.
    const std::wstring& old = it->second.wide;
    bool same = old.size() == wide.size() &&
                CompareStringOrdinal(old.data(), static_cast<int>(old.size()), wide.data(),
                                     static_cast<int>(wide.size()), TRUE) == CSTR_EQUAL;
    if (!same) it->second.ambiguous = true;
  }
}

}  // namespace

// Relative paths and those already in a device form are left alone.
std::wstring ApiPath(std::wstring path) {
  constexpr std::size_t kOldLimit = 259;
  if (path.size() <= kOldLimit) return path;
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) {
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    return L"\\\\?\\" + path;
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
      !(path.size() >= 3 && (path[2] == L'?' || path[2] == L'.'))) {
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    return L"\\\\?\\UNC\\" + path.substr(2);
  }
  return path;
}

namespace {

// The text of a wide path in the given rendering; when it loses a letter,
// it and each of its directories are remembered, so that a name formed
// under any of them finds its way back.
std::string Rendered(std::wstring_view wide, std::string (*render)(std::wstring_view)) {
  std::string text = render(wide);
  if (WideFromCp437(text) == wide) return text;
  for (std::size_t i = 1; i < wide.size(); ++i) {
    if (!IsSeparator(wide[i])) continue;
    const std::wstring_view directory = wide.substr(0, i);
    const std::string directoryText = render(directory);
    if (WideFromCp437(directoryText) != directory) Remember(directoryText, directory);
  }
  Remember(text, wide);
  return text;
}

}  // namespace

std::string HostText(std::wstring_view wide) { return Rendered(wide, Cp437FromWide); }

std::string ArgumentText(std::wstring_view wide) { return Rendered(wide, Utf8FromWide); }

std::wstring WideLetters(std::string_view text) {
  const auto& table = Table();
  std::optional<std::wstring> found;
  if (!table.empty()) {
    const std::string key = Key(text);
    // The whole text first, then each directory from the longest.
    for (std::size_t end = key.size(); end > 0; --end) {
      if (end != key.size() && key[end] != '\\' && key[end] != '/') continue;
      auto it = table.find(key.substr(0, end));
      if (it == table.end()) continue;
      if (!it->second.ambiguous) found = it->second.wide + WideFromCp437(text.substr(end));
      break;
    }
  }
  return found ? *found : WideFromCp437(text);
}

std::wstring WideHost(std::string_view text) { return ApiPath(WideLetters(text)); }

void ForgetHostTexts() { Table().clear(); }

}  // namespace platform::win32
