// The save file's bytes: a sequence of tagged entries with no header, in the order of the tag
// table, as the key-value save library of the original game lays them out.
//
// Entry:   126 | varint n, n UTF-8 bytes of the tag | int32 length L | 255 | int32 type key |
//          value | 123
// L counts every byte after it up to and including the terminator. The varint carries 7 bits per
// byte, lowest group first, high bit on every byte but the last. Integers are little-endian.
// Values: bool 1 byte (0/1), int 4, float 4, double 8 (IEEE 754), string as varint + UTF-8.
// Type key: SuperFastHash of the value type's full name over its UTF-16 code units.
//
// Sealing: the store writes one extra int entry first, "saveCheck", holding a hash of every byte
// after it. A file cut at an entry boundary is a well-formed shorter table; the seal is how the
// store tells it from the whole file. Files without a seal (written before it existed) are still
// read as they stand; they start with a participant's tag. A first entry that is a damaged
// check (its tag a byte or two off, or any int entry holding the check of what follows) makes
// the file damaged, not old.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/save_data.h"

namespace cobbleton {

inline constexpr std::uint8_t kTagMarker = 126;
inline constexpr std::uint8_t kValueMarker = 255;
inline constexpr std::uint8_t kEntryTerminator = 123;
inline constexpr const char* kSaveCheckTag = "saveCheck";

// SuperFastHash over 16-bit code units, 32-bit unsigned arithmetic; empty input gives 0.
[[nodiscard]] std::uint32_t SuperFastHash(std::u16string_view units);

// The type keys of the five value kinds ("System.Int32", "System.Single", "System.Double",
// "System.Boolean", "System.String"), as little-endian integers.
[[nodiscard]] std::uint32_t TypeKeyOf(const SaveValue& value);
[[nodiscard]] std::uint32_t TypeKeyInt();
[[nodiscard]] std::uint32_t TypeKeyFloat();
[[nodiscard]] std::uint32_t TypeKeyDouble();
[[nodiscard]] std::uint32_t TypeKeyBool();
[[nodiscard]] std::uint32_t TypeKeyString();

// Why a file could not be read: what was wrong and at which byte offset.
struct SaveReadError {
  std::string what;
  std::size_t offset = 0;
  [[nodiscard]] std::string Describe() const { return what + " at byte " + std::to_string(offset); }
};

struct SaveReadResult {
  std::optional<SaveTable> table;  // set only when the whole input was read
  SaveReadError error;             // meaningful when table is empty
  [[nodiscard]] bool Ok() const { return table.has_value(); }
};

// The entries of `table` in its order.
[[nodiscard]] std::string WriteSaveFile(const SaveTable& table);
// Every entry of `bytes`, or the first thing wrong with them. Never a partial table. Every length
// is bounded by the bytes left; a varint longer than 5 bytes is refused.
[[nodiscard]] SaveReadResult ReadSaveFile(std::string_view bytes);

// The store's form: a "saveCheck" entry, then WriteSaveFile(table) (which must not hold the
// check tag itself; it is dropped if it does).
[[nodiscard]] std::string SealSaveFile(const SaveTable& table);

// SealSaveFile's bytes in pieces, for writing a large save without copying it: the check entry
// (the head), then the body, whose pieces are the entries' own bytes and views of the table's
// long strings. The table must outlive the image, unchanged. Working out the check is the long
// part, so the body can be written while Head() runs on another thread.
class SealedSaveImage {
 public:
  explicit SealedSaveImage(const SaveTable& table);
  SealedSaveImage(const SealedSaveImage&) = delete;  // the pieces point into it
  SealedSaveImage& operator=(const SealedSaveImage&) = delete;
  [[nodiscard]] std::size_t HeadSize() const { return headSize_; }
  [[nodiscard]] const std::vector<std::string_view>& Body() const { return body_; }
  // The check entry, its hash worked out over the body.
  [[nodiscard]] std::string Head() const;
  [[nodiscard]] std::string Bytes() const;

 private:
  std::size_t headSize_ = 0;
  std::string own_;  // the entries' bytes other than the long strings
  std::vector<std::string_view> body_;
};
struct SaveOpenResult {
  SaveReadResult read;  // the table without the check entry
  bool sealed = false;  // the file carried a check that matched
};
// Reads `bytes`; a file whose first entry is "saveCheck" must match its hash, and the check entry
// is left out of the table. A first entry that looks like a damaged check is refused, and so is
// an empty input (the store never writes one).
//
// `meanwhile`, when given, is called with the table once every entry has been read (the check
// entry still in it) and before the verdict, on the calling thread: work that needs the table
// but changes nothing can go on while a large file's seal is still being checked.
[[nodiscard]] SaveOpenResult OpenSaveFile(std::string_view bytes,
                                          const std::function<void(const SaveTable&)>& meanwhile = {});

}  // namespace cobbleton
