// Checks on text a test reads back: lines a screen reader is handed, the
// order of fragments in a transcript, bytes shown as hex in a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// Nothing but text lines: no escape sequence, no other control byte, no box
// or block character (U+2500-U+259F, E2 94..96 xx). A terminal's CR before
// each LF is allowed when `crLf` says so.
inline void ExpectPlainLines(const std::string& out, bool crLf = false) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    EXPECT_TRUE(b == '\n' || (crLf && b == '\r') || (b >= 0x20 && b != 0x7F)) << "byte " << int(b) << " at " << i;
    if (b == 0xE2 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      EXPECT_FALSE(next >= 0x94 && next <= 0x96) << "a drawing glyph at " << i;
    }
  }
}

// The fragments appear in this order.
inline void ExpectInOrder(const std::string& out, const std::vector<std::string>& fragments) {
  std::size_t at = 0;
  for (const std::string& f : fragments) {
    const std::size_t found = out.find(f, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << f << "\" in\n" << out;
    at = found + f.size();
  }
}

// "1B 5B 32": bytes as a failure message shows them.
inline std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

}  // namespace testsupport
