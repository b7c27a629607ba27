// The temporary's name of a new file, on every host: what is made is
// recognised with its process, and nothing else is taken for one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/dos/new_file.h"

namespace {

using platform::dos::TemporaryName;
using platform::dos::TemporaryOwner;

TEST(NewFileNames, ATemporaryIsNamedForItsFileAndKnownByItsProcess) {
  EXPECT_EQ(TemporaryName("OMBPLAY-2026-12-22.DAT", 4321, 0x00c0ffee),
            ".OMBPLAY-2026-12-22.DAT.ombplay-tmp-4321-00c0ffee");
  for (std::uint32_t pid : {0u, 1u, 4321u, 4194304u, 0xFFFFFFFFu})
    EXPECT_EQ(TemporaryOwner(TemporaryName("COPY.DAT", pid, 0xabcdef12)), std::optional<std::uint32_t>(pid)) << pid;

  // A long name is cut so that the whole stays a name a directory can hold.
  const std::string longest = TemporaryName(std::string(255, 'N'), 0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_LE(longest.size(), 255u);
  EXPECT_EQ(TemporaryOwner(longest), std::optional<std::uint32_t>(0xFFFFFFFFu));
}

TEST(NewFileNames, NothingElseIsTakenForATemporary) {
  const char* others[] = {
      "COPY.DAT",
      "COPY.DAT.ombplay-tmp-12-0000abcd",     // no leading dot
      ".ombplay-tmp-12-0000abcd",             // no name before the mark
      "..ombplay-tmp-12-0000abcd",            // nor here: the dot is the name's own
      ".COPY.DAT.ombplay-tmp--0000abcd",      // no process
      ".COPY.DAT.ombplay-tmp-012-0000abcd",   // not as a process is written
      ".COPY.DAT.ombplay-tmp-4294967296-0000abcd",  // past any process
      ".COPY.DAT.ombplay-tmp-12345678901-0000abcd",
      ".COPY.DAT.ombplay-tmp-12-0000ABCD",    // not as the random part is written
      ".COPY.DAT.ombplay-tmp-12-000abcd",     // too short
      ".COPY.DAT.ombplay-tmp-12-0000abcde",   // too long
      ".COPY.DAT.ombplay-tmp-12-0000abcd~",   // an editor's copy of one
      ".COPY.DAT.ombplay-tmp-12_0000abcd",
      ".COPY.DAT.ombplay-temp-12-0000abcd",
      ".COPY.DAT.OMBPLAY-TMP-12-0000abcd",
      "",
  };
  for (const char* name : others) EXPECT_EQ(TemporaryOwner(name), std::nullopt) << name;
  EXPECT_EQ(TemporaryOwner(".x.ombplay-tmp-7-deadbeef"), std::optional<std::uint32_t>(7));
}

}  // namespace
