// BuildingRead: a building file's lenient read, made once for the run and shared by every asset
// of the file (TextAsset::parse). Whichever thread asks first makes it: one of the workers that
// read the files behind the first frame (ReadBehind), or the reader that needs it now, which
// otherwise waits for the worker that has begun it. Either way the read is the same, so nothing
// that play does depends on which thread made it or when.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cobbleton {

struct BuildingParse;

class BuildingRead {
 public:
  // The read that `make` gives, made at the first Get; `make` is let go after it (and with it
  // whatever it holds, such as the file's text).
  explicit BuildingRead(std::function<BuildingParse()> make);
  // A read made already.
  explicit BuildingRead(BuildingParse made);

  // The read: made now on this thread when nobody has begun it, else waited for.
  [[nodiscard]] std::shared_ptr<const BuildingParse> Get() const;

 private:
  mutable std::once_flag once_;
  mutable std::function<BuildingParse()> make_;
  mutable std::shared_ptr<const BuildingParse> parse_;
};

// Hands the reads to the worker threads, which make them in the order given while the caller
// goes on. A read that every holder has let go before a worker comes to it is skipped. Where no
// thread can be had, each is made at its first Get.
void ReadBehind(const std::vector<std::shared_ptr<const BuildingRead>>& reads);
// Returns once every read handed to ReadBehind so far has been made or skipped.
void WaitForReadsBehind();

}  // namespace cobbleton
