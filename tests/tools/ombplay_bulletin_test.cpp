// ombplay bulletin: who is ranked where, the bytes of each format, the
// censor list, names built to break out of their format, the options a
// cron line gets wrong, and -o OUT killed at any moment (no OUT, the last
// one, or the new one whole).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include "platform/utf8.h"
#include "tests/tools/ombplay_fixture.h"
#include "tools/ombplay/bulletin_ranking.h"

namespace {

namespace dos = platform::dos;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

// Real, KESH, number, visits, kids, gems, defense, strength, gold.
std::vector<editor::PlayerRecord> Standings() {
  // Record numbers count from 1 in this order, so Ann is record 1 and Eve record 6. Record 2 holds
  // the most gold, 9999, so a ranking that let it in would show it first. Records 1 and 4 tie at
  // 500. Eve's gold is written as a subtraction because 2147483648 itself does not fit a 32-bit
  // int.
  return {
      Player("Ann Real", "Ann", 1, 3, 0, 10, 0, 100, 500),
      Player("", "", 0, 0, 0, 0, 0, 0, 9999),  // no player: left out
      Player("Bob Real", "Bob", 2, 1, 0, 20, 0, 300, -40),
      Player("Cid Real", "Cid", 3, 2, 0, 30, 0, 200, 500),
      Player("Dee Real", "", 4, 0, 0, -5, 0, -7, 700),  // a real name only: still a player
      Player("Eve Real", "Eve", 5, 9, 0, 40, 0, 50, -2147483647 - 1),
  };
}

// Keeps the ranking's own order, so one comparison of vectors checks who is listed, who is left
// out and in what order.
std::vector<std::uint32_t> RecordsOf(const std::vector<ombplay::RankedPlayer>& ranked) {
  std::vector<std::uint32_t> records;
  for (const auto& p : ranked) records.push_back(p.record);
  return records;
}

// Goes position by position with RecordsOf: entry i here is the rank of the record at entry i
// there.
std::vector<std::uint32_t> RanksOf(const std::vector<ombplay::RankedPlayer>& ranked) {
  std::vector<std::uint32_t> ranks;
  for (const auto& p : ranked) ranks.push_back(p.rank);
  return ranks;
}

// Splits at each end. Text after the last one counts as a line, but a closing end adds no empty
// line: "a\r\nb\r\n" gives two lines, and "a\r\n\x1A" gives "a" and the Ctrl-Z.
std::vector<std::string> LinesOf(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
    // Without a further end, next is the text's size and at passes beyond it, which is why the
    // loop tests with < and not with !=.
    at = next + end.size();
  }
  return lines;
}

// Takes out only colour sequences, ESC [ digits and semicolons m, so the size of what is left is
// the width on screen. Other escape sequences stay and can still be found by a test.
std::string WithoutSgr(const std::string& text) { return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), ""); }

class Bulletin : public OmbplayTest {
 protected:
  // Every test starts with these six records in OMBPLAY.DAT; a test that needs other names writes
  // over the file before its first Run.
  void SetUp() override {
    OmbplayTest::SetUp();
    dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(Standings()));
  }
};

TEST_F(Bulletin, RanksHighestFirstTiesByRecordNegativesLastEmptyRecordsLeftOut) {
  // Must hold as many records as Standings() returns: the loop below fills it by index without a
  // bounds check, and the spans further down split it as 2 + 4.
  editor::RecordBytes bytes[6];
  const auto players = Standings();
  for (std::size_t i = 0; i < players.size(); ++i) bytes[i] = editor::SerialiseRecord(players[i]);
  // Gold runs 700, 500, 500, -40, then the lowest int. The two at 500 share rank 2 and the next
  // player is 4th, not 3rd. A top of 2 cuts after record 1, though record 4 has as much, and a top
  // of 10 simply gives the five players there are.
  struct Case {
    const char* what;
    editor::PlayerField by;
    std::optional<std::uint32_t> top;
    std::vector<std::uint32_t> records, ranks;
  } cases[] = {
      {"gold, a tie shares its rank", editor::PlayerField::Gold, std::nullopt, {5, 1, 4, 3, 6}, {1, 2, 2, 4, 5}},
      {"the top 2 cut inside the tie", editor::PlayerField::Gold, 2, {5, 1}, {1, 2}},
      {"strength, a negative value below zero", editor::PlayerField::Strength, std::nullopt, {3, 4, 1, 6, 5},
       {1, 2, 3, 4, 5}},
      {"gems", editor::PlayerField::Gems, 10, {6, 4, 3, 1, 5}, {1, 2, 3, 4, 5}},
      {"visits today, one byte", editor::PlayerField::VisitsToday, 1, {6}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new ranking for each case, since Add gathers records into the object and those of the last
    // case would be counted again.
    ombplay::BulletinRanking ranking({.by = c.by, .shown = {editor::PlayerField::Gems}, .top = c.top});
    // In two runs, as the reader gives them.
    ranking.Add(1, std::span(bytes, 2));
    // The first argument is the number of the run's first record. The run before held records 1
    // and 2, so this one goes on at 3; a wrong start would shift the record numbers that break
    // ties.
    ranking.Add(3, std::span(bytes + 2, 4));
    const auto ranked = ranking.Ranked();
    EXPECT_EQ(RecordsOf(ranked), c.records);
    EXPECT_EQ(RanksOf(ranked), c.ranks);
  }
  // With default options the ranking is by gold and values[0] is that gold. The last player is
  // Eve, whose lowest 32-bit value must come through without wrapping or changing sign.
  ombplay::BulletinRanking gold({});
  gold.Add(1, std::span(bytes, 6));
  EXPECT_EQ(gold.Ranked().back().values[0], -2147483648LL);
}

TEST_F(Bulletin, AnsiIsCodePage437InColourInADoubleFrameWithCrLfAndCtrlZ) {
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes({
                                    Player("R", "`4Red`0Grn\x81", 1, 0, 0, 0, 0, 0, 9),
                                    Player("R", "Plain", 2, 0, 0, 0, 0, 0, 8),
                                }));
  ASSERT_EQ(Run({"bulletin", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  const std::string& out = Out();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\x1A');
  // The tail is 7 bytes: CR LF, the four of the colour reset ESC [ 0 m, and Ctrl-Z. They are cut
  // off before the split below, so that they do not count as a ninth line.
  EXPECT_EQ(out.substr(out.size() - 7), "\r\n\x1b[0m\x1A");
  const std::vector<std::string> lines = LinesOf(out.substr(0, out.size() - 7), "\r\n");
  ASSERT_EQ(lines.size(), 8u);  // frame, title, rule, header, rule, 2 players, frame; no lone LF
  for (const std::string& line : lines) {
    const std::string shown = WithoutSgr(line);
    // A line of 79 leaves the last column of an 80-column screen free, where a full line could
    // wrap and break the frame.
    EXPECT_LE(shown.size(), 79u) << shown;
    EXPECT_EQ(shown.size(), WithoutSgr(lines[0]).size()) << "every line as wide as the frame";
    // The split was at CR LF, so an LF still inside a line would be one without its CR.
    EXPECT_EQ(shown.find('\n'), std::string::npos);
  }
  // In code page 437, C9 and C8 are the double frame's upper and lower left corners, CD its
  // horizontal line and BA its vertical one.
  EXPECT_EQ(WithoutSgr(lines.front()).substr(0, 2), "\xC9\xCD");
  EXPECT_EQ(WithoutSgr(lines.back()).substr(0, 2), "\xC8\xCD");
  EXPECT_EQ(WithoutSgr(lines[1]).front(), '\xBA');
  EXPECT_NE(WithoutSgr(lines[1]).find("Ombervale: the top 10 by Gold"), std::string::npos);
  // The codes' colours, Red then LightGreen (bold green), and the byte 0x81 as it is.
  EXPECT_NE(lines[5].find("\x1b[0;31;40mRed\x1b[0;1;32;40mGrn\x81"), std::string::npos) << lines[5];
  // A name without codes starts in Yellow, as on the editor's screen.
  EXPECT_NE(lines[6].find("\x1b[0;1;33;40mPlain"), std::string::npos) << lines[6];
  EXPECT_NE(WithoutSgr(lines[3]).find("#  Player"), std::string::npos);
}

TEST_F(Bulletin, AsciiIsTheSameLayoutInSevenBitsWithoutColour) {
  // The name has two bytes above 0x7F. Code page 437 has an accented e at 0x82 and a full block at
  // 0xDB; the ASCII form turns them into e and #, one character for one byte, so the name reads
  // "Ren#" and the columns stay in place.
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes({Player("R", "`4R\x82n\xDB", 1, 0, 0, 0, 0, 0, 9)}));
  ASSERT_EQ(Run({"bulletin", "OMBPLAY.DAT", "--ansi"}), ombplay::kExitOk);
  // A copy, not a reference as for out below, because the second Run comes before this text is
  // compared.
  const std::string ansi = Out();
  ASSERT_EQ(Run({"bulletin", "--ascii", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  const std::string& out = Out();
  EXPECT_EQ(out.substr(out.size() - 3), "\r\n\x1A");
  // The closing Ctrl-Z is left out, as it is a control character that the check would refuse.
  for (char c : out.substr(0, out.size() - 1)) {
    // Where char is signed, a byte of 0x80 or more is negative and would pass the test for less
    // than 0x80, so it is compared as unsigned.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte < 0x80 && (byte >= 0x20 || c == '\r' || c == '\n')) << int(byte);
  }
  const std::vector<std::string> lines = LinesOf(out.substr(0, out.size() - 3), "\r\n");
  // The ANSI tail is 7 bytes and the ASCII one 3, as it has no colour reset. With both cut off,
  // the two lists should match line for line in number and in width.
  const std::vector<std::string> ansiLines = LinesOf(ansi.substr(0, ansi.size() - 7), "\r\n");
  ASSERT_EQ(lines.size(), ansiLines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), WithoutSgr(ansiLines[i]).size());
  EXPECT_EQ(lines.front().substr(0, 3), "+--");
  EXPECT_EQ(lines[1].front(), '|');
  EXPECT_NE(lines[5].find("  Ren#  "), std::string::npos) << lines[5];
}

TEST_F(Bulletin, HtmlIsOneUtf8PageWithColoursCaptionAndHeaderCells) {
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes({
                                    Player("R", "`4Red`0Grn\x81", 1, 0, 0, 7, 0, 0, 1234567),
                                    Player("R", "Plain", 2, 0, 0, 0, 0, 0, 8),
                                }));
  ASSERT_EQ(Run({"bulletin", "--html", "--title", "Top \xC3\xA9 players", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  const std::string& page = Out();
  // DecodeUtf8 moves at past the character it reads, so the loop has no step of its own. ASSERT
  // ends the test at the first bad byte, where going on might never reach the end.
  for (std::size_t at = 0; at < page.size();) ASSERT_TRUE(platform::DecodeUtf8(page, at)) << "not UTF-8 at " << at;
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("<caption>Top \xC3\xA9 players</caption>"), std::string::npos);
  EXPECT_NE(page.find("<th scope=\"col\">Gold</th>"), std::string::npos);
  // Each colour code opens its own span, numbered by the colour: `4 gives f4 and `0 gives f10. The
  // byte 0x81 is a u with diaeresis in code page 437, which is C3 BC in UTF-8.
  EXPECT_NE(page.find("<span class=\"f4\">Red</span><span class=\"f10\">Grn\xC3\xBC</span>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"ranked\">1,234,567</td>"), std::string::npos);
  EXPECT_NE(page.find(".f4{color:#aa0000}"), std::string::npos);
  EXPECT_NE(page.find("background:#000"), std::string::npos);
  // Self-contained: nothing fetched, nothing run.
  for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "http:", "https:"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  // Red has 1,234,567 gold and Plain 8, so the page must list them in that order.
  EXPECT_LT(page.find(">Red<"), page.find(">Plain<"));
}

TEST_F(Bulletin, CensorsTheListsWordsInNamesAcrossColoursUnlessAskedNotTo) {
  // The file holds a single word, yet "Shitake" is censored below too: the list's words come on
  // top of those the program already has. "darn" is in neither and stays.
  dir_.WriteFile("censor.dat", "gosh\r\n");
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes({
                                    Player("R", "Shitake", 1, 0, 0, 0, 0, 0, 3),
                                    Player("R", "`4GO`2sh darn", 2, 0, 0, 0, 0, 0, 2),
                                }));
  struct Case {
    // Stars replace letters one for one, whatever their case, and the colour codes stay where they
    // were. "`4GO`2sh" matches "gosh" across the code and becomes two stars in f4 and two in f2.
    // With --no-censor not one star may appear, so the layout itself must not use any.
    std::vector<std::string> options;
    std::vector<std::string> present, absent;
  } cases[] = {
      {{"--ascii"}, {"****ake", "**** darn"}, {"Shitake", "sh darn"}},
      {{"--html"}, {">****ake<", ">**</span><span class=\"f2\">** darn<"}, {"Shit", ">sh darn<"}},
      {{"--ascii", "--no-censor"}, {"Shitake", "GOsh darn"}, {"*"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"bulletin", "OMBPLAY.DAT"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Run(arguments), ombplay::kExitOk) << Err();
    for (const std::string& text : c.present) EXPECT_NE(Out().find(text), std::string::npos) << text << "\n" << Out();
    for (const std::string& text : c.absent) EXPECT_EQ(Out().find(text), std::string::npos) << text;
  }
}

TEST_F(Bulletin, ANameOfMarkupAndTerminalSequencesIsTextInEveryFormat) {
  // 20 bytes: HTML, an ANSI sequence, a C1 CSI, a tilde command, a quote.
  const std::string hostile = "<b>&amp;\x1b[2J\x9b\x31m~W'\"\x07";
  // The count guards the literal: 3 + 5 + 4 + 3 + 2 + 2 + 1 bytes. The digit after \x9b is written
  // \x31 because a hex escape takes every hex digit that follows, and \x9b1 would be read as one
  // escape.
  ASSERT_EQ(hostile.size(), 20u);
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes({Player("Secret Realname", hostile, 1, 0, 0, 0, 0, 0, 5)}));
  for (const char* format : {"--ansi", "--ascii", "--html"}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(Run({"bulletin", format, "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
    const std::string& out = Out();
    EXPECT_EQ(out.find("Secret"), std::string::npos) << "the real name is never shown";
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    const std::string format_ = format;
    if (format_ == "--html") {
      EXPECT_EQ(out.find("<b>"), std::string::npos);
      // The name's own "&amp;" is escaped again, so the page shows it as typed. The control bytes
      // turn into the signs code page 437 draws for them: ESC a left arrow, 0x9B a cent sign, 0x07
      // a bullet.
      EXPECT_NE(out.find("&lt;b&gt;&amp;amp;\xE2\x86\x90[2J\xC2\xA2\x31m~W&#39;&quot;\xE2\x80\xA2"), std::string::npos)
          << out;
      EXPECT_EQ(out.find('\x1b'), std::string::npos);
    } else {
      // Every ESC left starts one of the bulletin's own colour sequences.
      EXPECT_EQ(std::regex_replace(out, std::regex("\x1b\\[0(;[0-9]+)*m"), "").find('\x1b'), std::string::npos);
      // ESC comes out as "<" in both text formats. The byte 0x9B stays as it is in ANSI, where it
      // is a code page 437 character, and becomes "c" in ASCII.
      EXPECT_NE(WithoutSgr(out).find(format_ == "--ansi" ? "<b>&amp;<[2J\x9b\x31m~W'\"" : "<b>&amp;<[2Jc1m~W'\""),
                std::string::npos)
          << out;
      // The text is cut at the last CR so that the closing bytes are not measured as a line. Each
      // line is then held against the top frame: a character dropped or added in the name would
      // move the right edge.
      for (const std::string& line : LinesOf(out.substr(0, out.find_last_of("\r")), "\r\n"))
        EXPECT_EQ(WithoutSgr(line).size(), WithoutSgr(LinesOf(out, "\r\n")[0]).size()) << "the name keeps its column";
    }
  }
}

TEST_F(Bulletin, RefusesWhatACronLineGetsWrongBeforeReading) {
  struct Case {
    // An option that needs a value takes the next argument, whatever it is. So "--top OMBPLAY.DAT"
    // uses up the file name, and the message is about the missing database; "--top -3" gives -3 as
    // the value and not as an option. The title of 76 is one more than the 75 a line has room for.
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"bulletin"}, "bulletin needs one player database"},
      {{"bulletin", "--ansi", "--html", "OMBPLAY.DAT"}, "choose one of --ansi, --ascii and --html"},
      {{"bulletin", "--by", "real_name", "OMBPLAY.DAT"}, "--by takes gold, gems, strength, defense, kids_sold, visits_today; not 'real_name'"},
      {{"bulletin", "--by=player_number", "OMBPLAY.DAT"}, "not 'player_number'"},
      {{"bulletin", "--top", "0", "OMBPLAY.DAT"}, "--top takes a whole number from 1 to 65535 or all; not '0'"},
      {{"bulletin", "--top", "-3", "OMBPLAY.DAT"}, "not '-3'"},
      {{"bulletin", "--top", "OMBPLAY.DAT"}, "bulletin needs one player database"},
      {{"bulletin", "--show", "gems,real_name", "OMBPLAY.DAT"}, "the real name is the operator's"},
      {{"bulletin", "--show", "gold,kesh_name", "OMBPLAY.DAT"}, "the KESH name is always shown"},
      {{"bulletin", "--show", "gems,,gold", "OMBPLAY.DAT"}, "no field is called ''"},
      {{"bulletin", "--show", "gems,strength,defense,kids_sold,visits_today", "OMBPLAY.DAT"},
       "the columns take 93 characters; a bulletin line has room for 75: show fewer"},
      {{"bulletin", "--title", std::string(76, 'x'), "OMBPLAY.DAT"}, "the title has 76 characters"},
      {{"bulletin", "--title", "a\x1b[2Jb", "OMBPLAY.DAT"}, "the title holds the control character U+001B"},
      {{"bulletin", "--title", "", "OMBPLAY.DAT"}, "--title needs a text"},
      {{"bulletin", "-o", "OMBPLAY.DAT"}, "bulletin needs one player database"},
      {{"bulletin", "--top", "3", "--top", "4", "OMBPLAY.DAT"}, "--top is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // A usage error has its own exit code and leaves standard output empty, so a redirected
    // bulletin gets no half page.
    EXPECT_EQ(Run(c.arguments), ombplay::kExitUsage);
    EXPECT_NE(Err().find(c.message), std::string::npos) << Err();
    EXPECT_TRUE(Out().empty());
  }
  // The database itself, under any name, is never replaced by its bulletin.
  const std::string database = dir_.ReadFile("OMBPLAY.DAT");
  // A hard link is the same file under an unrelated name, so comparing names cannot find it out.
  // "./ombplay.dat" does the same for a path spelt otherwise and in another case.
  ASSERT_EQ(::link(dir_.HostPath("OMBPLAY.DAT").c_str(), dir_.HostPath("HARD.LNK").c_str()), 0);
  for (const char* out : {"OMBPLAY.DAT", "./ombplay.dat", "HARD.LNK"}) {
    EXPECT_EQ(Run({"bulletin", "-o", out, "OMBPLAY.DAT"}), ombplay::kExitUsage) << out;
    EXPECT_NE(Err().find("is the player database itself"), std::string::npos) << Err();
  }
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), database);
  // The command line is right here and the file is not there, so the exit code is the one for
  // files and not the one for usage.
  EXPECT_EQ(Run({"bulletin", "missing.dat"}), ombplay::kExitFile);
  EXPECT_NE(Err().find("ombplay: cannot read missing.dat (DOS error 2)"), std::string::npos) << Err();
}

TEST_F(Bulletin, ShowsTheColumnsAskedForOnceEachAndTheWholeListWithAll) {
  // The field ranked by comes first though --show names it second, and gold, asked for twice, gets
  // one column: Gems, Gold, Player #.
  ASSERT_EQ(Run({"bulletin", "--ascii", "--by", "gems", "--show", "gold,gems,gold,player_number", "--top", "all",
                 "OMBPLAY.DAT"}),
            ombplay::kExitOk)
      << Err();
  const std::vector<std::string> lines = LinesOf(Out(), "\r\n");
  EXPECT_NE(lines[1].find("Ombervale: every player by Gems"), std::string::npos);
  EXPECT_NE(lines[3].find("#  Player                   Gems            Gold  Player #"), std::string::npos) << lines[3];
  EXPECT_NE(lines[5].find("1  Eve                        40  -2,147,483,648         5"), std::string::npos) << lines[5];
  // Six lines of frame, title, header and rules, the five players, and the Ctrl-Z after the last
  // CR LF, which LinesOf counts as a line here because it was not cut off.
  EXPECT_EQ(lines.size(), 12u);  // five players
  // An empty list is accepted and adds no column, which leaves the one ranked by, Gold.
  ASSERT_EQ(Run({"bulletin", "--ascii", "--show=", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_NE(LinesOf(Out(), "\r\n")[3].find("#  Player                          Gold |"), std::string::npos) << Out();
  // A database of empty records still makes a whole bulletin.
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes({Player("", "", 0, 0, 0, 0, 0, 0, 5)}));
  for (const char* format : {"--ascii", "--html"}) {
    ASSERT_EQ(Run({"bulletin", format, "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
    EXPECT_NE(Out().find("No players yet."), std::string::npos) << Out();
  }
}

// ---- -o OUT ---------------------------------------------------------------

class BulletinFile : public Bulletin {
 protected:
  // Makes the same bulletin on standard output, to compare with the file. It calls Run, so Out()
  // and Err() of the run under test must be checked before it. EXPECT is used because ASSERT works
  // only in functions that return void.
  std::string Expected(const std::string& format) {
    EXPECT_EQ(Run({"bulletin", format, "OMBPLAY.DAT"}), ombplay::kExitOk);
    return Out();
  }
  // Finds the working files of -o by the mark in their names; after a run that ended by itself
  // there should be none.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const std::string& e : dir_.List("."))
      if (e.find(".ombplay-tmp-") != std::string::npos) found.push_back(e);
    return found;
  }
};

TEST_F(BulletinFile, WritesOutAndReplacesTheLastOneKeepingItsPermissions) {
  ASSERT_EQ(Run({"bulletin", "-o", "SCORES.ANS", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_TRUE(Out().empty()) << "a cron job hears nothing when all is well";
  EXPECT_EQ(dir_.ReadFile("SCORES.ANS"), Expected("--ansi"));
  // A mode set by hand, so that the check below shows the new file took over the old one's
  // permissions and not those a new file would get.
  ASSERT_EQ(::chmod(dir_.HostPath("SCORES.ANS").c_str(), 0640), 0);
  // Found as the editor finds names, without regard to case.
  ASSERT_EQ(Run({"bulletin", "--html", "-oscores.ans", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("SCORES.ANS"), Expected("--html"));
  struct stat st;
  ASSERT_EQ(::stat(dir_.HostPath("SCORES.ANS").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The whole directory is compared: the second run, given the name in lower case, must leave no
  // second file and no temporary, and the name keeps its first spelling.
  EXPECT_EQ(dir_.List("."), (std::vector<std::string>{"OMBPLAY.DAT", "SCORES.ANS"}));
}

TEST_F(BulletinFile, NeverWritesThroughALinkOrOverWhatIsNoFile) {
  dir_.WriteFile("target", "kept");
  ASSERT_EQ(::symlink("target", dir_.HostPath("LINK.ANS").c_str()), 0);
  // Opening this link for writing in the ordinary way would create "nowhere", which is why its
  // absence is checked below.
  ASSERT_EQ(::symlink("nowhere", dir_.HostPath("DANGLING.ANS").c_str()), 0);
  dir_.MakeDir("A.DIR");
  for (const char* out : {"LINK.ANS", "DANGLING.ANS", "A.DIR"}) {
    SCOPED_TRACE(out);
    EXPECT_EQ(Run({"bulletin", "-o", out, "OMBPLAY.DAT"}), ombplay::kExitFile);
    EXPECT_NE(Err().find("DOS error 80"), std::string::npos) << Err();
  }
  EXPECT_EQ(dir_.ReadFile("target"), "kept");
  // The link must still be a link: a bulletin put in its place would leave "target" as it was and
  // yet destroy the link.
  EXPECT_EQ(std::filesystem::read_symlink(dir_.HostPath("LINK.ANS")), "target");
  EXPECT_FALSE(dir_.Exists("nowhere"));
  // The file it points to, named, is replaced.
  ASSERT_EQ(Run({"bulletin", "-o", "target", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  // Read through the link, which also shows that it still leads to the file just replaced.
  EXPECT_EQ(dir_.ReadFile("LINK.ANS"), Expected("--ansi"));
}

TEST_F(BulletinFile, AFailedWriteOrAnUnreadableDatabaseLeavesTheLastOneAsItWas) {
  dir_.WriteFile("SCORES.ANS", "last hour's");
  // Applies to the next write only, so it is set right before the run that should meet it. The run
  // after it fails for another reason, the missing database, and neither may touch the old
  // bulletin.
  dos::FailNext(dos::Call::Write, dos::kWriteError);
  EXPECT_EQ(Run({"bulletin", "-o", "SCORES.ANS", "OMBPLAY.DAT"}), ombplay::kExitFile);
  EXPECT_NE(Err().find("cannot write SCORES.ANS (DOS error 101)"), std::string::npos) << Err();
  EXPECT_EQ(Run({"bulletin", "-o", "SCORES.ANS", "MISSING.DAT"}), ombplay::kExitFile);
  EXPECT_EQ(dir_.ReadFile("SCORES.ANS"), "last hour's");
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(BulletinFile, KilledWhileItWritesLeavesTheLastOneOrTheNewOneWhole) {
  // Enough players that the page is written in one write of some size.
  std::vector<editor::PlayerRecord> many;
  // The gold is i, so no two players tie and the order of the page is fixed.
  for (int i = 0; i < 5000; ++i) many.push_back(Player("R", "P" + std::to_string(i), 1, 0, 0, 0, 0, 0, i));
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(many));
  ASSERT_EQ(Run({"bulletin", "--html", "--top", "all", "OMBPLAY.DAT"}), ombplay::kExitOk);
  const std::string whole = Out();
  ASSERT_GT(whole.size(), 200'000u);
  // Without --top all this page has only the top 10, so it differs from whole and shows below that
  // the later run really replaced the file.
  const std::string fresh = Expected("--html");
  struct Kill {
    const char* what;
    dos::NewFileStep step;
    // Placing the file under its name is the turning point: killed before it, the old text must
    // still be there; killed after it, the new text must be there to the last byte.
    bool replaced;
  } kills[] = {
      {"before its write", dos::NewFileStep::Write, false},
      {"before it is given its name", dos::NewFileStep::Place, false},
      {"once it has its name, before the directory is flushed", dos::NewFileStep::Placed, true},
  };
  for (const Kill& k : kills) {
    SCOPED_TRACE(k.what);
    // Put back for each kill, since the round before ended with a new bulletin in its place.
    dir_.WriteFile("SCORES.HTM", "last hour's");
    const pid_t child = ::fork();
    if (child == 0) {
      // Set in the child alone, after the fork, so the parent's own Run further down is not killed
      // by it. SIGKILL cannot be caught, so no destructor or cleanup runs, as in a real kill.
      dos::AtEveryNewFileStep([&](dos::NewFileStep step, std::uint64_t, std::size_t) {
        if (step == k.step) ::raise(SIGKILL);
      });
      ombplay::Output output;
      // If the step never comes, the command ends and the child leaves by _exit, without running
      // the rest of the tests a second time. The parent then sees a normal exit and fails the
      // test.
      ombplay::RunCommand({"bulletin", "--html", "--top", "all", "-o", "SCORES.HTM", "OMBPLAY.DAT"}, output);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(dir_.ReadFile("SCORES.HTM"), k.replaced ? whole : "last hour's");
    // The next hour's run clears what the killed one left.
    ASSERT_EQ(Run({"bulletin", "--html", "-o", "SCORES.HTM", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
    EXPECT_EQ(dir_.ReadFile("SCORES.HTM"), fresh);
    EXPECT_TRUE(Temporaries().empty());
  }
}

}  // namespace
