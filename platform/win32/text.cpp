/*
 * Moves text between code page 437 bytes, UTF-16 and UTF-8. The 437 conversions look up one
 * character at a time in the glyph table; the UTF-8 ones leave the work to Windows. WriteStandard
 * chains them, going on to UTF-8 where the handle is no console.
 */
#include "platform/win32/text.h"

#include "platform/terminal/glyphs.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

std::wstring WideFromCp437(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, a byte such as 0x80 would be negative and pass for ASCII without this
    // cast.
    auto b = static_cast<unsigned char>(c);
    out += b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(terminal::UnicodeOfCp437(b));
  }
  return out;
}

std::string Cp437FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    if (w < 0x80) {
      out += static_cast<char>(w);
    } else if (auto b = terminal::Cp437FromUnicode(static_cast<std::uint32_t>(w))) {
      out += static_cast<char>(*b);
    } else {
      out += '?';
    }
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view text) {
  // Windows fails on a length of zero, so empty text ends here.
  if (text.empty()) return {};
  // The first call only measures; with an explicit length, n counts no terminating null.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer in the pointer, hence the
  // cast, and LocalFree must release it.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : L"";
  if (buffer) LocalFree(buffer);
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  if (text.empty()) return "system error " + std::to_string(error);
  return Cp437FromWide(text);
}

void WriteStandard(unsigned long which, std::string_view cp437) {
  HANDLE h = GetStdHandle(which);
  if (h == INVALID_HANDLE_VALUE || h == nullptr || cp437.empty()) return;
  std::wstring wide = WideFromCp437(cp437);
  DWORD mode = 0, written = 0;
  // Succeeds for a console handle alone, which tells it from a file or pipe.
  if (GetConsoleMode(h, &mode)) {
    WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string utf8 = Utf8FromWide(wide);
  WriteFile(h, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace platform::win32
