// The save file reader on arbitrary bytes: it must refuse or read, never crash, and whatever it
// reads must write back to a file that reads as the same table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frame/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const cobbleton::SaveReadResult read = cobbleton::ReadSaveFile(bytes);
  if (read.Ok()) {
    const cobbleton::SaveReadResult again = cobbleton::ReadSaveFile(cobbleton::WriteSaveFile(*read.table));
    if (!again.Ok()) std::abort();
    // NaN payloads compare unequal; compare the written bytes instead of the values.
    if (cobbleton::WriteSaveFile(*again.table) != cobbleton::WriteSaveFile(*read.table)) std::abort();
  } else if (read.error.offset > size) {
    std::abort();
  }
  const cobbleton::SaveOpenResult opened = cobbleton::OpenSaveFile(bytes);
  if (opened.read.Ok() && opened.sealed) {
    if (cobbleton::OpenSaveFile(cobbleton::SealSaveFile(*opened.read.table)).read.Ok() == false) std::abort();
  }
  return 0;
}
