#include "frame/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace cobbleton;

namespace {

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string Le(std::uint32_t v) { return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)}); }

SaveTable OneOfEach() {
  SaveTable t;
  t.Set("flag", true);
  t.Set("count", std::int32_t{-42});
  t.Set("ratio", 0.25f);
  t.Set("gold", 1234567.891);
  t.Set("name", std::string("Cobbleton"));
  return t;
}

TEST(SaveFileFormat, TypeKeysAreTheBytesOfTheNameHashes) {
  struct Case {
    std::uint32_t key;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {TypeKeyInt(), Bytes({0x56, 0x08, 0xA8, 0xE2})},    {TypeKeyFloat(), Bytes({0x6B, 0xD7, 0x3E, 0x6E})},
      {TypeKeyDouble(), Bytes({0x22, 0xCA, 0x80, 0x00})}, {TypeKeyBool(), Bytes({0x9C, 0x7C, 0x4D, 0xAD})},
      {TypeKeyString(), Bytes({0xEE, 0xF1, 0xE9, 0xFD})},
  };
  for (const auto& c : cases) EXPECT_EQ(Le(c.key), c.bytes);
  EXPECT_EQ(SuperFastHash(u""), 0u);
}

TEST(SaveFileFormat, OneIntEntryIsByteExact) {
  SaveTable t;
  t.Set("a", std::int32_t{1});
  EXPECT_EQ(WriteSaveFile(t),
            Bytes({0x7E, 0x01, 0x61, 0x0A, 0x00, 0x00, 0x00, 0xFF, 0x56, 0x08, 0xA8, 0xE2, 0x01, 0x00, 0x00, 0x00, 0x7B}));
}

TEST(SaveFileFormat, EveryKindRoundTripsInTableOrder) {
  const SaveTable t = OneOfEach();
  const SaveReadResult r = ReadSaveFile(WriteSaveFile(t));
  ASSERT_TRUE(r.Ok()) << r.error.Describe();
  EXPECT_EQ(*r.table, t);
}

TEST(SaveFileFormat, NonAsciiTagAndValueAreUtf8ByteCounts) {
  SaveTable t;
  t.Set("höhe", std::string("Grüße 🏗"));
  const std::string bytes = WriteSaveFile(t);
  // Lengths count UTF-8 bytes, not characters: "höhe" is 5, "Grüße 🏗" is 12.
  EXPECT_EQ(bytes.substr(0, 7), Bytes({0x7E, 0x05}) + "höhe");
  EXPECT_EQ(static_cast<unsigned char>(bytes[7 + 4 + 1 + 4]), 12);
  const SaveReadResult r = ReadSaveFile(bytes);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(*r.table, t);
}

TEST(SaveFileFormat, LongStringTakesATwoByteLength) {
  SaveTable t;
  t.Set("buildProgress", std::string(300, 'x'));
  const std::string bytes = WriteSaveFile(t);
  const std::size_t valueAt = 1 + 1 + 13 + 4 + 1 + 4;
  // 300 = 0b10'0101100: low group 0x2C with the high bit, then 0x02.
  EXPECT_EQ(bytes.substr(valueAt, 2), Bytes({0xAC, 0x02}));
  EXPECT_EQ(bytes.size(), valueAt + 2 + 300 + 1);
  const SaveReadResult r = ReadSaveFile(bytes);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(*r.table, t);
}

TEST(SaveFileFormat, DamagedInputIsRefusedWithWhatAndWhere) {
  SaveTable one;
  one.Set("a", std::int32_t{1});
  const std::string good = WriteSaveFile(one);
  auto with = [&](std::size_t at, int b) {
    std::string s = good;
    s[at] = static_cast<char>(b);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string what;
    std::size_t offset;
  };
  const std::vector<Case> cases = {
      {"tag marker", with(0, 0x7D), "tag marker missing", 0},
      {"unknown key", with(8, 0x57), "unknown value type key", 8},
      {"encrypted form", with(7, 0x01), "unsupported entry form", 7},
      {"terminator", with(16, 0x7C), "entry terminator missing", 16},
      {"length too short", with(3, 0x09), "does not match", 3},
      {"length beyond end", with(3, 0x40), "beyond the end", 3},
      {"tag length beyond end", with(1, 0x7F), "beyond the end", 1},
      {"varint too long", Bytes({0x7E, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "longer than 5 bytes", 1},
      {"bool not 0/1", Bytes({0x7E, 0x01, 0x62, 0x07, 0, 0, 0, 0xFF}) + Le(TypeKeyBool()) + Bytes({0x02, 0x7B}),
       "neither 0 nor 1", 12},
      {"second entry cut", good + good.substr(0, 5), "ends inside an entry", good.size() + 3},
  };
  for (const auto& c : cases) {
    const SaveReadResult r = ReadSaveFile(c.bytes);
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_NE(r.error.what.find(c.what), std::string::npos) << c.name << ": " << r.error.what;
    EXPECT_EQ(r.error.offset, c.offset) << c.name;
  }
}

TEST(SaveFileFormat, SealedFileOpensWithoutItsCheckEntry) {
  const SaveTable t = OneOfEach();
  const std::string sealed = SealSaveFile(t);
  EXPECT_EQ(sealed.substr(sealed.size() - WriteSaveFile(t).size()), WriteSaveFile(t));
  const SaveOpenResult r = OpenSaveFile(sealed);
  ASSERT_TRUE(r.read.Ok()) << r.read.error.Describe();
  EXPECT_TRUE(r.sealed);
  EXPECT_EQ(*r.read.table, t);
}

TEST(SaveFileFormat, UnsealedFileFromBeforeTheCheckStillOpens) {
  const SaveOpenResult r = OpenSaveFile(WriteSaveFile(OneOfEach()));
  ASSERT_TRUE(r.read.Ok());
  EXPECT_FALSE(r.sealed);
}

// Bytes 2..10 are the check's own tag. A changed byte there used to make the file read as an
// old file without a check, carrying the damaged entry into every later save.
TEST(SaveFileFormat, CheckWhoseOwnTagWasChangedIsRefused) {
  const std::string sealed = SealSaveFile(OneOfEach());
  ASSERT_EQ(sealed.substr(2, 9), "saveCheck");
  for (std::size_t at = 2; at <= 10; ++at) {
    for (int mask : {0x01, 0x20, 0x80}) {
      std::string changed = sealed;
      changed[at] = static_cast<char>(changed[at] ^ mask);
      const SaveOpenResult r = OpenSaveFile(changed);
      EXPECT_FALSE(r.read.Ok()) << "byte " << at << " ^ " << mask;
      EXPECT_NE(r.read.error.what.find("save check"), std::string::npos) << r.read.error.what;
    }
  }
}

// The same check entry under another tag: a few bytes changed, one missing or added, or any tag
// at all holding the check of the bytes after it.
TEST(SaveFileFormat, CheckEntryUnderANearOrAnyTagIsRefused) {
  const std::string sealed = SealSaveFile(OneOfEach());
  const std::string rest = WriteSaveFile(OneOfEach());
  const std::string check = sealed.substr(0, sealed.size() - rest.size());
  const std::int32_t hash = std::get<std::int32_t>(*ReadSaveFile(check).table->Get("saveCheck"));
  struct Case {
    const char* tag;
    std::int32_t value;
  };
  for (const Case c : {Case{"saveChec", 7}, Case{"saveCheckk", 7}, Case{"SaveCheck", 7}, Case{"sav3Chcck", 7},
                       Case{"saveCheck", 7}, Case{"gems", hash}, Case{"", hash}}) {
    SaveTable first;
    first.Set(c.tag, c.value);
    const SaveOpenResult r = OpenSaveFile(WriteSaveFile(first) + rest);
    EXPECT_FALSE(r.read.Ok()) << "\"" << c.tag << "\" = " << c.value;
  }
}

// What an old file starts with: the first participant's own tag, of any kind.
TEST(SaveFileFormat, OldFilesStartingWithTheGamesOwnTagsStillOpen) {
  const auto table = [](const char* tag, SaveValue v) {
    SaveTable t;
    t.Set(tag, std::move(v));
    t.Set("resources", std::string("600,0"));
    return t;
  };
  for (const SaveTable& t : {table("ABGroup", std::int32_t{1}), table("timeLeft", std::string("2021:3:7:14:5:9")),
                             table("slotCount", std::int32_t{2}), table("saveCount", std::int32_t{3}),
                             table("introComplete", true)}) {
    const SaveOpenResult r = OpenSaveFile(WriteSaveFile(t));
    ASSERT_TRUE(r.read.Ok()) << t.Entries().front().first << ": " << r.read.error.Describe();
    EXPECT_FALSE(r.sealed);
    EXPECT_EQ(*r.read.table, t);
  }
}

TEST(SaveFileFormat, SealedFileCutAtAnyLengthOrChangedIsRefused) {
  const std::string sealed = SealSaveFile(OneOfEach());
  for (std::size_t n = 0; n < sealed.size(); ++n) {
    EXPECT_FALSE(OpenSaveFile(sealed.substr(0, n)).read.Ok()) << "cut at " << n;
  }
  std::string changed = sealed;
  changed[changed.size() - 3] ^= 0x01;
  EXPECT_FALSE(OpenSaveFile(changed).read.Ok());
}

// A large file's seal is worked out beside its read: it still opens whole, and a change anywhere
// in it (the first byte after the check, the middle of the long text, the end) or its last entry
// cut off is found.
TEST(SaveFileFormat, LargeSealedFileOpensOnlyWhole) {
  SaveTable t;
  t.Set("buildProgress", std::string(3 << 20, 'x'));
  SaveTable last;
  last.Set("name", std::string("Cobbleton"));
  t.SetAll(last);
  const std::string sealed = SealSaveFile(t);
  const SaveOpenResult whole = OpenSaveFile(sealed);
  ASSERT_TRUE(whole.read.Ok()) << whole.read.error.Describe();
  EXPECT_TRUE(whole.sealed);
  EXPECT_EQ(*whole.read.table, t);
  const std::size_t checkSize = sealed.size() - WriteSaveFile(t).size();
  for (std::size_t at : {checkSize, sealed.size() / 2, sealed.size() - 2}) {
    std::string changed = sealed;
    changed[at] = static_cast<char>(changed[at] == 'x' ? 'y' : changed[at] ^ 0x01);
    EXPECT_FALSE(OpenSaveFile(changed).read.Ok()) << "byte " << at << " changed";
  }
  const std::string cut = sealed.substr(0, sealed.size() - WriteSaveFile(last).size());
  EXPECT_FALSE(OpenSaveFile(cut).read.Ok()) << "the last entry cut off";
}

// A large save is written in pieces: the check entry, then the entries with their long texts
// left where the table keeps them. Put together they are the sealed file to the byte, whatever
// the number of long texts, their length bytes or where they stand.
TEST(SaveFileFormat, PiecesOfASealedImageAreTheSealedFile) {
  SaveTable t;
  t.Set("flag", true);
  t.Set("buildProgress", std::string(200000, 'b'));  // a three-byte length
  t.Set("name", std::string("Cobbleton"));
  t.Set("atLimit", std::string(4096, 'l'));
  t.Set("justBelow", std::string(4095, 's'));
  t.Set("last", std::string(5000, 'z'));
  const SealedSaveImage image(t);
  std::string body;
  for (std::string_view piece : image.Body()) body += piece;
  EXPECT_TRUE(body == WriteSaveFile(t));
  EXPECT_TRUE(image.Head() + body == SealSaveFile(t));
  EXPECT_EQ(image.Head().size(), image.HeadSize());
  // The long texts are the table's own bytes, not copies.
  for (const char* tag : {"buildProgress", "atLimit", "last"}) {
    const std::string& text = std::get<std::string>(*t.Get(tag));
    const bool inPlace = std::any_of(image.Body().begin(), image.Body().end(),
                                     [&](std::string_view piece) { return piece.data() == text.data(); });
    EXPECT_TRUE(inPlace) << tag;
  }
  const SaveOpenResult opened = OpenSaveFile(image.Head() + body);
  ASSERT_TRUE(opened.read.Ok()) << opened.read.error.Describe();
  EXPECT_EQ(*opened.read.table, t);
}

}  // namespace
